#pragma once
// The address under which the phone remote is reached from outside, as the
// pairing answer shows it: QRV_REMOTE_URL, read once, when it is an https
// address. Plain http is refused: a phone would send its token in the clear.

#include <optional>
#include <string>

namespace harvel::model {

// The value trimmed when it begins with "https://" exactly; none otherwise,
// and for a value that is missing or not UTF-8.
std::optional<std::string> public_url_from(const char* value);

std::optional<std::string> remote_public_url();

}  // namespace harvel::model
