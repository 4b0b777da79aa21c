#pragma once
// Asking the user for a password at the terminal the command line runs in,
// without echo: a resumed download whose sidecar keeps its address without
// the password needs it back when the server asks for the login.

#include <optional>
#include <string>
#include <string_view>

namespace harvel::cli {

// Writes `prompt` to the terminal of standard input and reads one line with
// echo off; the terminal is put back as it was, also when a stop signal
// ends the process meanwhile. None when standard input is no terminal or
// the user ends the input without a line. Blocks.
std::optional<std::string> ask_password(std::string_view prompt);
// As `ask_password` at a terminal; else the first line of standard input,
// which a program pipes in. Blocks.
std::optional<std::string> read_password(std::string_view prompt);

}  // namespace harvel::cli
