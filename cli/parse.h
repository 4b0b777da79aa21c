#pragma once
// Reading the arguments that follow `--cli` into `Cli`.

#include <expected>
#include <optional>
#include <span>
#include <string>

#include "cli/cli_record.h"
#include "cli/output.h"

namespace harvel::cli {

// How a parse ends without a command to run: help and version (code 0, on
// standard output), or refused arguments (code 2, on standard error, with
// the usage line and a hint to the help). With "--json" among the
// arguments, a refusal is also the error object on standard output, for the
// program that reads it.
struct ParseExit {
    int code = 2;
    ConsoleText output;
    std::optional<ConsoleText> json_error{};
};

// Prints nothing; the entry shows the exit's text.
std::expected<Cli, ParseExit> parse_cli(std::span<const std::string> args);

}  // namespace harvel::cli
