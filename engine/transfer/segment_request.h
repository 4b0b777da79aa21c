#pragma once
// Opens one ranged request of a connection on the download's plain client
// and checks its answer; what comes back is the body of the asked range.

#include <asio/awaitable.hpp>
#include <cstdint>
#include <expected>
#include <memory>

#include "engine/error.h"
#include "engine/request/response_body.h"

namespace harvel::engine {

struct DownloadContext;
struct CurrentRequest;

// Bytes [first, requested_end) of the file, with If-Range when a validator
// is saved for the request's host. Every wait races the context's token.
asio::awaitable<std::expected<std::unique_ptr<ResponseBody>, DownloadError>> open_segment(
    DownloadContext& context, const CurrentRequest& request, std::uint64_t first,
    std::uint64_t requested_end);

}  // namespace harvel::engine
