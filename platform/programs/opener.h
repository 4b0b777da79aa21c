#pragma once
// The system's opener: hands an address or a path to the desktop's default
// handler through xdg-open, one argument, no shell. Waits for xdg-open
// (not for the program it starts) and reaps it: run it off the window
// thread. A path is made absolute first, so that no target can read as
// one of xdg-open's own options.

#include <expected>
#include <string>
#include <string_view>

namespace harvel::platform {

std::expected<void, std::string> open_with_default_handler(std::string_view target);

// The form of `target` that reaches xdg-open: addresses with a scheme as
// they are, paths absolute.
std::string opener_argument(std::string_view target);

}  // namespace harvel::platform
