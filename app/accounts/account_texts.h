#pragma once
// The two texts a sign-in ends with: the account's state ("premium, 12
// days left"), shown beside its name and stored with it, or the job's
// failure, a sentence that names the service.

#include <optional>
#include <string>

#include "debrid/account_info.h"
#include "debrid/outcome.h"
#include "model/settings/debrid_account.h"

namespace harvel::app::accounts {

std::string account_state_text(const debrid::AccountInfo& info);

// No error: the service does not offer what was asked.
std::string account_error_text(model::ServiceKind kind,
                               const std::optional<debrid::DebridError>& error);
std::string account_error_text(model::ServiceKind kind, const debrid::Failure& failure);
std::string account_error_text(model::ServiceKind kind, const debrid::DebridError& error);

}  // namespace harvel::app::accounts
