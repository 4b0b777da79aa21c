#pragma once
// A system without any trusted root certificate, recognised by its text
// wherever that failure travels as plain text.

#include <span>
#include <string>
#include <string_view>

namespace harvel::engine {

inline constexpr std::string_view missing_roots_text =
    "this system has no trusted certificates to check the server with (install the "
    "ca-certificates package)";

// `chain` holds an error's text and its causes' texts, outermost first.
// True as soon as one of them contains the missing-roots text.
bool is_missing_roots_error(std::span<const std::string> chain);

}  // namespace harvel::engine
