#pragma once
// What the parser found, as checked values by argument id, and how those
// values become the `Cli` record.

#include <expected>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/cli_record.h"
#include "cli/value_checks.h"

namespace harvel::cli {

struct CommandMatches {
    std::string name;
    // Every value an argument got, in the order given; a switch always has
    // one (false when absent), an argument with a default its default.
    std::map<std::string, std::vector<ArgValue>, std::less<>> values;
};

struct Matches {
    std::optional<bool> json;
    std::optional<CommandMatches> command;
};

enum class ParseFailureKind : std::uint8_t { MissingCommand, InvalidCommand, MissingArgument };

struct ParseFailure {
    ParseFailureKind kind;
    std::string text;
};

// Fills the chosen command's variant field by field from the values of the
// arguments with the same ids.
std::expected<CliCommand, ParseFailure> command_from_matches(CommandMatches matches);
std::expected<Cli, ParseFailure> cli_from_matches(Matches matches);

}  // namespace harvel::cli
