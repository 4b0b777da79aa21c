#pragma once
// The help and usage texts, made from the command table.

#include <string>

#include "cli/command_definition.h"

namespace harvel::cli {

// The top level has a short help (-h) and a long one (--help, `help`);
// a command shows the same texts in both.
enum class HelpForm : std::uint8_t { Short, Long };

std::string top_help(const CliDefinition& definition, HelpForm form);
std::string command_help(const CliDefinition& definition, const CommandDefinition& command);

// "harvel-cli get [OPTIONS] <URL>"; the top level's when `command` is null.
std::string usage_line(const CommandDefinition* command);

// How help and errors name an argument: "--dns <DNS>", "<URL>", "--direct".
std::string arg_display(const ArgDefinition& arg);

}  // namespace harvel::cli
