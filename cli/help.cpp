// Laying the help out: sections of aligned rows, each argument's form and
// default, and the short and long top-level help that -h and --help differ in.

#include "cli/help.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace harvel::cli {
namespace {

// One line of a help section: what is typed, then what it does.
using HelpRow = std::pair<std::string, std::string>;

// Pads the left column to its longest entry plus two spaces, so the right column lines up. With
// "get" and "status" the width is 6: "get" is followed by 6 - 3 + 2 = 5 spaces and "status" by 2.
// Sizes are counted in bytes.
std::string section(std::string_view title, const std::vector<HelpRow>& rows) {
    std::size_t width = 0;
    for (const HelpRow& row : rows) width = std::max(width, row.first.size());
    std::string text = std::string(title) + ":\n";
    for (const auto& [left, right] : rows) {
        std::string line = "  " + left;
        // A row with nothing on the right ends after its left part, without trailing spaces.
        if (!right.empty()) line += std::string(width - left.size() + 2, ' ') + right;
        text += line + "\n";
    }
    return text;
}

// A short name of 0 means there is none. Four spaces then take the place of "-h, ", so "
// --json" and "-h, --help" start their long names in the same column.
std::string flag_forms(char short_name, std::string_view long_name) {
    std::string text = short_name != 0 ? std::string{'-', short_name} + ", " : "    ";
    return text + "--" + std::string(long_name);
}

// Angle brackets mark a required value, square ones an optional value, and dots one that may be
// repeated: an optional, repeatable ID reads "[ID]...".
std::string positional_form(const ArgDefinition& arg) {
    const std::string name(arg.value_name);
    std::string text = arg.required ? "<" + name + ">" : "[" + name + "]";
    if (arg.repeatable) text += "...";
    return text;
}

// The notes follow the help text in a fixed order, possible values before the default, as in
// "[possible values: on, off] [default: on]".
std::string arg_help(const ArgDefinition& arg) {
    std::string text = arg.help;
    if (arg.check == ValueCheck::OnOff) text += " [possible values: on, off]";
    if (arg.default_text) text += " [default: " + *arg.default_text + "]";
    return text;
}

std::string arg_left(const ArgDefinition& arg) {
    switch (arg.form) {
        case ArgForm::Positional:
            return positional_form(arg);
        case ArgForm::Option:
            return flag_forms(arg.short_name, arg.long_name) + " <" + std::string(arg.value_name) +
                   ">";
        case ArgForm::Switch:
            return flag_forms(arg.short_name, arg.long_name);
    }
    return {};
}

}  // namespace

// Unlike the help rows, this leaves out the short name and the dots, and puts a positional in
// angle brackets even when it is optional.
std::string arg_display(const ArgDefinition& arg) {
    switch (arg.form) {
        case ArgForm::Positional:
            return "<" + std::string(arg.value_name) + ">";
        case ArgForm::Option:
            return "--" + std::string(arg.long_name) + " <" + std::string(arg.value_name) + ">";
        case ArgForm::Switch:
            return "--" + std::string(arg.long_name);
    }
    return {};
}

// Only required options are spelled out; the rest are covered by "[OPTIONS]". Two passes over the
// arguments put those options ahead of the positionals, whatever order the table has them in.
std::string usage_line(const CommandDefinition* command) {
    std::string text(program_name);
    if (command == nullptr) return text + " [OPTIONS] <COMMAND>";
    text += " " + std::string(command->name) + " [OPTIONS]";
    for (const ArgDefinition& arg : command->args) {
        if (arg.form == ArgForm::Option && arg.required) text += " " + arg_display(arg);
    }
    for (const ArgDefinition& arg : command->args) {
        if (arg.form == ArgForm::Positional) text += " " + positional_form(arg);
    }
    return text;
}

std::string top_help(const CliDefinition& definition, HelpForm form) {
    const bool long_form = form == HelpForm::Long;
    std::vector<HelpRow> commands;
    for (const CommandDefinition& command : definition.commands) {
        commands.emplace_back(std::string(command.name), command.about);
    }
    // The help command is kept apart from the other commands in the definition, so it has to be
    // added by hand and comes last.
    commands.emplace_back(std::string(definition.help_command.name), definition.help_command.about);
    // Between the short and the long form only the text of the -h row and the opening paragraph
    // differ.
    const std::vector<HelpRow> options{
        {flag_forms(0, "json"), definition.json_help},
        {flag_forms(0, "data") + " <DIR>", definition.data_help},
        {flag_forms('h', "help"), long_form ? "Print help (see a summary with '-h')"
                                            : "Print help (see more with '--help')"},
        {flag_forms('V', "version"), "Print version"},
    };
    return (long_form ? definition.long_about : definition.about) +
           "\n\nUsage: " + usage_line(nullptr) + "\n\n" + section("Commands", commands) + "\n" +
           section("Options", options);
}

std::string command_help(const CliDefinition& definition, const CommandDefinition& command) {
    std::vector<HelpRow> positionals;
    std::vector<HelpRow> options;
    for (const ArgDefinition& arg : command.args) {
        auto& rows = arg.form == ArgForm::Positional ? positionals : options;
        rows.emplace_back(arg_left(arg), arg_help(arg));
    }
    // These three rows are added to every command after its own options, so the Options section is
    // never empty and needs no check like the one for Arguments.
    options.emplace_back(flag_forms(0, "json"), definition.json_help);
    options.emplace_back(flag_forms(0, "data") + " <DIR>", definition.data_help);
    options.emplace_back(flag_forms('h', "help"), "Print help");
    std::string text = command.about + "\n\nUsage: " + usage_line(&command) + "\n\n";
    if (!positionals.empty()) text += section("Arguments", positionals) + "\n";
    return text + section("Options", options);
}

}  // namespace harvel::cli
