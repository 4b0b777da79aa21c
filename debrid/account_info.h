#pragma once
// Who an account is at its service, whether it is premium now and for how
// long: asked once, when the account signs in, through a client of the
// check's own (its own pacing, no token cached by anyone else), which ends
// with the check. Only the credential outlives it, never a token it got.

#include <asio/awaitable.hpp>
#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "debrid/context.h"
#include "debrid/outcome.h"
#include "model/settings/credential.h"

namespace harvel::debrid {

struct AccountInfo {
    // The name the service knows the account by; may be empty.
    std::string user;
    // Until the premium period ends; none when no end in the future is known.
    std::optional<std::chrono::seconds> premium_left;
    // None when the answer can't tell (a Mega-Debrid API key).
    std::optional<bool> premium;

    bool operator==(const AccountInfo&) const = default;
};

asio::awaitable<Outcome<AccountInfo>> debrid_account_info(model::ServiceKind kind,
                                                          model::Credential credential,
                                                          std::shared_ptr<ServiceContext> context);

}  // namespace harvel::debrid
