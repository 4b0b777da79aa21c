#pragma once
// The service's half of signing in in the browser: ask Real-Debrid or
// TorBox for a device code, or AllDebrid for a PIN, then ask again whether
// the user has approved it on the service's page. None of these requests
// carries an Authorization header; the approval is what gives the
// credential. Premiumize and Mega-Debrid sign in with a key instead.

#include <asio/awaitable.hpp>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "debrid/context.h"
#include "debrid/outcome.h"
#include "model/settings/credential.h"

namespace harvel::debrid {

// What each service's poll asks again, with the service it is asked of.
struct RealDebridPoll {
    static constexpr ServiceKind service = ServiceKind::RealDebrid;
    std::string device_code;
};
struct AllDebridPoll {
    static constexpr ServiceKind service = ServiceKind::AllDebrid;
    std::string pin;
    std::string check;
};
struct TorBoxPoll {
    static constexpr ServiceKind service = ServiceKind::TorBox;
    std::string device_code;
};
using DevicePoll = std::variant<RealDebridPoll, AllDebridPoll, TorBoxPoll>;

// A code lives at most this long, whatever the service says: a deadline
// far off (or past what the clock can hold) would keep the window waiting.
inline constexpr std::chrono::seconds longest_code_life{86'400};
// TorBox's codes when it names no end in the future.
inline constexpr std::chrono::seconds torbox_code_life{600};

struct DeviceSignIn {
    std::string code;  // what the user enters or checks on the page
    std::string page;  // as the service gave it, not yet checked
    DevicePoll poll;
    std::chrono::seconds interval{1};  // at least 1
    std::chrono::seconds expires{0};   // from the moment the answer was read
};

asio::awaitable<Outcome<DeviceSignIn>> start_device_sign_in(std::shared_ptr<ServiceContext> context,
                                                            ServiceKind kind);

// None while the user has not approved the code yet.
asio::awaitable<Outcome<std::optional<model::Credential>>> poll_device_sign_in(
    std::shared_ptr<ServiceContext> context, DevicePoll poll);

// Premiumize's and Mega-Debrid's refusal: "Premiumize signs in with its
// API key".
DebridError signs_in_with_key(ServiceKind kind);

}  // namespace harvel::debrid
