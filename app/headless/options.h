#pragma once
// What the window-less mode reads from its command line and environment:
// whether it was asked for, an option's value (argument first, then its
// environment variable), the remote's port and the hint added when a
// folder belongs to another user.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace harvel::app::headless {

// True when one argument is exactly "--headless".
bool wanted(std::span<const std::string> arguments);

// "--{name} VALUE" or "--{name}=VALUE", the first matching argument
// deciding; else the environment variable. A value of white space only
// counts as none, and an explicit empty "--{name}=" hides the variable.
std::optional<std::string> option_value(std::span<const std::string> arguments, std::string_view name,
                                        const char* environment_variable);

// The arguments without "--{name} VALUE" and "--{name}=VALUE".
std::vector<std::string> without_option(std::span<const std::string> arguments, std::string_view name);

// Without white space at either end.
std::string_view trimmed_text(std::string_view text);

// Trimmed, an optional '+', decimal digits only, 1 to 65535.
std::optional<std::uint16_t> parse_port(std::string_view value);

// For a permission error, a second line telling how to give the folder to
// the user the program runs as; else empty.
std::string ownership_hint(const std::error_code& error);

}  // namespace harvel::app::headless
