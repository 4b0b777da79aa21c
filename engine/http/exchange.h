#pragma once
// One request to one address, no redirect followed: the route of the hop is
// settled (adapter rule, proxy, every name looked up and pinned), then the
// transfer runs until its head has arrived.

#include <expected>
#include <memory>

#include <asio/awaitable.hpp>

#include "engine/async/cancellation.h"
#include "engine/client_error.h"
#include "engine/http/detail/client_core.h"
#include "engine/http/request.h"
#include "engine/http/response.h"

namespace harvel::engine {

asio::awaitable<std::expected<Response, ClientError>> exchange(
    std::shared_ptr<const detail::ClientCore> client, Request request, CancellationToken cancel);

}  // namespace harvel::engine
