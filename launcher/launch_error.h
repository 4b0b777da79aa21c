#pragma once
// The launcher's own failures: fixed English texts, as "Error: ..." on
// standard error, or with --json as {"error":"..."} on standard output.

#include <string>
#include <string_view>

namespace harvel::launcher {

inline constexpr std::string_view not_beside_message =
    "the app's program (harvel) isn't next to harvel-cli";

// JSON's string escapes for '"', '\\' and characters below U+0020
// ("\u001b"); everything else, U+007F and non-ASCII included, unchanged.
std::string json_escaped(std::string_view text);

// The whole line print_launch_error writes.
std::string launch_error_line(bool json, std::string_view message);

// The system's text for an errno value and " (os error N)".
std::string system_error_text(int error_number);

// The text with each invalid UTF-8 sequence replaced by U+FFFD.
std::string lossy_utf8(std::string_view text);

// Writes launch_error_line and ends the process with exit code 1.
[[noreturn]] void print_launch_error(bool json, std::string_view message);

}  // namespace harvel::launcher
