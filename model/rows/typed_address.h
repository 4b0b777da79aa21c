#pragma once
// An address as the user types it into a field: blanks around it do not
// count, and a bare host name with a dot ("example.com/file.zip") is read
// as an https address, while a word without a dot or a text with a blank
// inside stays a failure.

#include <expected>
#include <string>
#include <string_view>

#include "engine/url.h"

namespace harvel::model {

// The web address, or the address parser's failure.
std::expected<engine::Url, std::string> parse_address(std::string_view typed);

}  // namespace harvel::model
