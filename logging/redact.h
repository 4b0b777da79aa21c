#pragma once
// Log lines are quoted in crash reports, which users paste into a public
// tracker: before a line is written, the password of an address's userinfo
// and the values of query parameters that carry secrets become "***".

#include <string>
#include <string_view>

namespace harvel::logging {

// "https://u:secret@h/p?token=abc&x=1" reads "https://u:***@h/p?token=***&x=1".
// The secret parameters, in any letter case: token, access_token, auth,
// auth_token, apikey, api_key, password.
std::string redact_secrets(std::string_view message);

}  // namespace harvel::logging
