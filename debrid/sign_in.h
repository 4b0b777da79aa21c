#pragma once
// The access token of an account's client. A stored key is the token. A
// Real-Debrid OAuth client buys one with its refresh token and keeps it
// until shortly before it expires; a Mega-Debrid login buys a session
// token and keeps it until a caller names it stale. One client's token
// requests run one at a time, so callers that all saw one token refused
// cause one request.

#include <asio/awaitable.hpp>
#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "debrid/client.h"
#include "debrid/outcome.h"
#include "engine/async/cancellation.h"

namespace harvel::debrid {

// The cap on a token lifetime the service names.
inline constexpr std::chrono::seconds longest_token_life{86'400};

// How long a Real-Debrid token is kept for its "expires_in": five minutes
// less, but 60 s at the least and a day at the most.
std::chrono::seconds realdebrid_token_life(std::uint64_t expires_in);

// `stale` is the token the caller has just seen refused.
asio::awaitable<Outcome<std::string>> service_sign_in(std::shared_ptr<ServiceClient> client,
                                                      std::optional<std::string> stale,
                                                      engine::CancellationToken stop = {});

}  // namespace harvel::debrid
