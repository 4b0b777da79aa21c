#pragma once
// What the services' unlock steps share: the direct link's checks, the
// data model's rules for names and sizes, and the two services that make
// the unlock wait.

#include <asio/awaitable.hpp>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "debrid/unlock.h"

namespace harvel::debrid {

// The text as an http or https address, else Other with `failure_text`.
Outcome<Url> direct_url(std::string_view text, std::string_view failure_text);
std::optional<std::uint64_t> positive_size(std::int64_t size);
std::optional<std::string> given_name(std::optional<std::string> name);
// The part after the last "/" (all of it without one).
std::string last_part(std::string_view path);

DebridError cancelled_error();
// A failure that says the service does not take the link is the outcome
// none; any other stays the failure.
UnlockOutcome none_or(Failure failure);

struct UnlockCall {
    std::shared_ptr<ServiceClient> client;
    std::string token;
    std::string link;
    UnlockProgress progress;
    engine::CancellationToken stop;
};

asio::awaitable<UnlockOutcome> unlock_alldebrid(UnlockCall call);
asio::awaitable<UnlockOutcome> unlock_torbox(UnlockCall call);

}  // namespace harvel::debrid
