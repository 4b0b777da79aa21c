#pragma once
// harvel-nmhost's entry: the first argument chooses the mode (the help or
// version line, a registration switch, or the browser's caller check then
// the message loop), and every failure ends in one "harvel-nmhost: …" line
// on standard error and exit code 1.

#include <span>
#include <string>

namespace harvel::nmhost {

// The process's arguments without the program path; the exit code.
int nmhost_main(std::span<const std::string> arguments);

// "[\"a\", \"b\"]", quotes and backslashes escaped, as the refusal shows
// its caller.
std::string argument_list_text(std::span<const std::string> arguments);

// Chromium's "chrome-extension://{id}/" first, or Firefox's manifest path
// then the extension's id.
bool caller_accepted(std::span<const std::string> arguments);

}  // namespace harvel::nmhost
