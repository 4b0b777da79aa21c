#pragma once
// The command table as a CLI11 application. CLI11 only recognises the
// commands, options and positionals and collects their texts: it checks
// no value and enforces no count, so that every value goes through our own
// check (value_checks.h), never through CLI11's number conversions, which
// read "0x7" as hex and "010" as octal.

#include <CLI/CLI.hpp>
#include <memory>
#include <string>
#include <vector>

#include "cli/command_definition.h"

namespace harvel::cli::detail {

struct Cli11Command {
    const CommandDefinition* definition = nullptr;
    CLI::App* app = nullptr;
    CLI::Option* json = nullptr;
    CLI::Option* data = nullptr;
};

struct Cli11Parser {
    std::unique_ptr<CLI::App> app;
    CLI::Option* json = nullptr;
    CLI::Option* data = nullptr;
    std::vector<Cli11Command> commands;  // the table's commands, then `help`

    // The command the line chose; null when it chose none.
    const Cli11Command* chosen() const;
    CLI::Option* option_of(const Cli11Command& command, const ArgDefinition& arg) const;
};

Cli11Parser make_cli11_parser(const CliDefinition& definition);

}  // namespace harvel::cli::detail
