#pragma once
// The command line's one table: every command with its about text and its
// arguments, each with its form, value name, default, check and help text.
// The parser, the help and the mapping to `Cli` all read it.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "cli/value_checks.h"

namespace harvel::cli {

enum class ArgForm : std::uint8_t {
    Positional,
    Option,  // takes one value each time it is given
    Switch,  // takes no value; given means on
};

struct ArgDefinition {
    std::string_view id{};  // the field it fills
    ArgForm form = ArgForm::Option;
    char short_name = 0;           // 'o' for -o; 0 for none
    std::string_view long_name{};  // "output" for --output
    std::string_view value_name{};
    std::string help{};
    std::optional<std::string> default_text{};  // checked like a typed value
    ValueCheck check = ValueCheck::Text;
    bool required = false;
    // Every use adds to the list (-H, --files); a positional takes all the
    // rest of the line.
    bool repeatable = false;
};

struct CommandDefinition {
    std::string_view name{};
    std::string about{};
    std::vector<ArgDefinition> args{};
};

struct CliDefinition {
    std::string_view name;  // what the version line shows
    std::string_view version;
    std::string about;                        // short help
    std::string long_about;                   // long help (--help)
    std::string json_help;                    // the global --json switch
    std::string data_help;                    // the global --data option
    std::vector<CommandDefinition> commands;  // in the order of `CliCommand`
    CommandDefinition help_command;           // the parser's own `help`

    const CommandDefinition* find_command(std::string_view name) const;
};

// Built once; never changes.
const CliDefinition& cli_definition();

// The program name usage lines show.
inline constexpr std::string_view program_name = "harvel-cli";

// The command-line guide's page; the long help ends with where it is.
inline constexpr std::string_view command_line_topic = "command-line.md";

}  // namespace harvel::cli
