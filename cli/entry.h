#pragma once
// `harvel --cli ...`: whether the command line was asked for, and running
// it to an exit code.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "cli/command_frame.h"
#include "cli/debrid_hook.h"

namespace harvel::cli {

struct CliArguments {
    std::vector<std::string> args;  // after the --cli argument
    // The launcher harvel-cli names itself with "--cli=PID".
    std::optional<std::uint32_t> launcher_pid;
};

// The process's arguments, program path first. Only the first argument
// after it counts: exactly "--cli", or "--cli=" and a decimal process id
// (one optional '+', within 32 bits). Anything else gives nothing.
std::optional<CliArguments> take_cli_arguments(std::vector<std::string> arguments);

// Parses, runs the command on a runtime of its own, prints a failure and
// gives the exit code: 0 success, help or version; 1 a failed command;
// 2 refused arguments; 101 no runtime.
int run_cli(std::vector<std::string> args, const DebridHook* debrid);
int run_cli(std::vector<std::string> args, const DebridHook* debrid, const CommandTable& table);

}  // namespace harvel::cli
