// The parse itself: CLI11 recognises the words, our checks read the values,
// and every refusal, help text and version leaves in our words and exit code.

#include "cli/parse.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <vector>

#include "cli/command_definition.h"
#include "cli/detail/cli11_parser.h"
#include "cli/detail/first_letter.h"
#include "cli/guides.h"
#include "cli/help.h"
#include "cli/matches.h"
#include "engine/naming/unicode_text.h"

namespace harvel::cli {
namespace {

using detail::Cli11Command;
using detail::Cli11Parser;
using detail::lower_first;

// The global switch, as errors name it.
const ArgDefinition& json_switch() {
    // Built once, on first use; named_in hands out pointers to it, so it has to outlive the call.
    static const ArgDefinition json = [] {
        ArgDefinition arg;
        arg.id = "json";
        arg.form = ArgForm::Switch;
        arg.long_name = "json";
        return arg;
    }();
    return json;
}

// The `--data` option as a table entry of its own, since it belongs to no single command. named_in
// finds it by its long name, and data_folder takes both its check and its display name from here.
const ArgDefinition& data_option() {
    static const ArgDefinition data = [] {
        ArgDefinition arg;
        arg.id = "data";
        arg.form = ArgForm::Option;
        arg.long_name = "data";
        arg.value_name = "DIR";
        arg.check = ValueCheck::Path;
        return arg;
    }();
    return data;
}

// Code 0 on standard output with no error object: the exit for help, guides and the version.
ParseExit shown(std::string text) { return {0, {Stream::Out, std::move(text)}}; }

// The error object goes with every refusal; parse_cli keeps it only when
// JSON was asked for.
ParseExit refused(std::string message, const CommandDefinition* command) {
    // The message appears twice: on standard error with the prefix and usage around it, and bare
    // in the JSON object.
    return {2,
            {Stream::Err, "error: " + message + "\n\nUsage: " + usage_line(command) +
                              "\n\nFor more information, try '--help'.\n"},
            ConsoleText{Stream::Out, json_line(nlohmann::json{{"error", message}})}};
}

// As harvel-cli reads it: the word itself anywhere, since a line the
// parser refused may not say what each word was meant to be.
bool asks_for_json(std::span<const std::string> args) {
    // Only the exact word counts: `--json=true` is not found, while a `--json` that stood as
    // another option's value is.
    return std::ranges::find(args, "--json") != args.end();
}

// Typed bytes need not be UTF-8, so they go through the lossy conversion before they become part
// of a message.
std::string as_typed(std::string_view typed) { return "'" + engine::utf8_lossy(typed) + "'"; }

ParseExit unexpected_argument(std::string_view typed, const CommandDefinition* command) {
    return refused("unexpected argument " + as_typed(typed) + " found", command);
}

ParseExit unknown_command(std::string_view typed) {
    return refused("unrecognized subcommand " + as_typed(typed), nullptr);
}

// CLI11 keeps a "--" among the leftovers even when the line was fine.
std::string first_leftover(const CLI::App& app) {
    // Skipping "--" lets the search go on to a real leftover behind it. An empty result means
    // nothing was left over.
    for (const std::string& text : app.remaining()) {
        if (text != "--") return text;
    }
    return {};
}

// Runs after CLI11 has thrown, so it relies on the parser having noted the command word before the
// help flag ended the parse. The form matters only without a command; a command's help is the same
// for both.
ParseExit help_exit(const CliDefinition& definition, const Cli11Parser& parser, HelpForm form) {
    const Cli11Command* chosen = parser.chosen();
    if (chosen == nullptr) return shown(top_help(definition, form));
    return shown(command_help(definition, *chosen->definition));
}

// The argument a CLI11 count error is about: its message begins with the
// option's name ("--output: 1 required OUTPUT missing", "direct was given a
// disallowed flag override").
const ArgDefinition* named_in(const CommandDefinition* command, std::string_view message) {
    // Pointers into the two static definitions and the command's own table, so the one returned
    // stays valid after this vector is gone.
    std::vector<const ArgDefinition*> candidates{&json_switch(), &data_option()};
    if (command != nullptr) {
        for (const ArgDefinition& arg : command->args) candidates.push_back(&arg);
    }
    for (const ArgDefinition* arg : candidates) {
        // An argument without a long name cannot be recognised in either message form, so it is
        // passed over.
        if (arg->long_name.empty()) continue;
        const std::string name(arg->long_name);
        // The ":" and " was given" after the name demand the whole name: for "--output: 1 required
        // OUTPUT missing" an option called `out` gives "--out:", which does not match, while
        // `output` does.
        if (message.starts_with("--" + name + ":") || message.starts_with(name + " was given")) {
            return arg;
        }
    }
    return nullptr;
}

// Turns CLI11's exception into a refusal, the most telling cause first: a word left over at the
// top level, then one left over in the command, then a wrong count of values, and last CLI11's own
// text.
ParseExit cli11_failure(const Cli11Parser& parser, const CLI::ParseError& error) {
    const Cli11Command* chosen = parser.chosen();
    const CommandDefinition* command = chosen != nullptr ? chosen->definition : nullptr;
    if (const std::string extra = first_leftover(*parser.app); !extra.empty()) {
        // With no command chosen, a plain word was meant as one: "gte" gives "unrecognized
        // subcommand 'gte'", whereas "--foo" gives "unexpected argument '--foo' found".
        if (chosen == nullptr && !extra.starts_with('-')) return unknown_command(extra);
        return unexpected_argument(extra, nullptr);
    }
    if (chosen != nullptr) {
        if (const std::string extra = first_leftover(*chosen->app); !extra.empty()) {
            return unexpected_argument(extra, command);
        }
    }
    const std::string message = error.what();
    // The exception arrives as its base class, so the cast tells a count error from the rest. If
    // named_in finds no argument, control falls through to CLI11's text.
    if (dynamic_cast<const CLI::ArgumentMismatch*>(&error) != nullptr) {
        if (const ArgDefinition* arg = named_in(command, message)) {
            // For a switch the mismatch means that a value was attached; for other arguments it
            // means that one is missing.
            if (arg->form == ArgForm::Switch) {
                return refused("'" + arg_display(*arg) + "' takes no value", command);
            }
            return refused(
                "a value is required for '" + arg_display(*arg) + "' but none was supplied",
                command);
        }
    }
    return refused(lower_first(message), command);
}

// Each path ends the parse, with a help text or a refusal. `help` alone shows the long top help,
// and `help a b` is refused for "b" before "a" is looked up.
ParseExit help_command_exit(const CliDefinition& definition, const Cli11Parser& parser,
                            const Cli11Command& help) {
    // Relies on the help command's table having the names argument as its first entry; front() on
    // an empty table would be undefined.
    const ArgDefinition& names_arg = definition.help_command.args.front();
    const std::vector<std::string> names = parser.option_of(help, names_arg)->results();
    if (names.empty()) return shown(top_help(definition, HelpForm::Long));
    if (names.size() > 1) return unexpected_argument(names[1], &definition.help_command);
    if (names.front() == definition.help_command.name) {
        return shown(command_help(definition, definition.help_command));
    }
    // Commands come before guides, so a guide sharing a command's name could not be reached here.
    const CommandDefinition* command = definition.find_command(names.front());
    if (command != nullptr) return shown(command_help(definition, *command));
    if (auto guide = topic_guide(names.front())) return shown(std::move(*guide));
    return unknown_command(names.front());
}

// Counts are checked here, before any value is read. Missing arguments are gathered into one
// message, one per line, while of the repeated ones only the first is reported.
std::expected<void, ParseExit> check_counts(const Cli11Parser& parser, const Cli11Command& chosen) {
    const CommandDefinition& command = *chosen.definition;
    std::string missing;
    for (const ArgDefinition& arg : command.args) {
        if (arg.required && parser.option_of(chosen, arg)->count() == 0) {
            missing += "\n  " + arg_display(arg);
        }
    }
    if (!missing.empty()) {
        return std::unexpected(
            refused("the following required arguments were not provided:" + missing, &command));
    }
    for (const ArgDefinition& arg : command.args) {
        // Only options with a value are limited to one use; a switch given twice passes and still
        // means true.
        if (arg.form == ArgForm::Option && !arg.repeatable &&
            parser.option_of(chosen, arg)->count() > 1) {
            return std::unexpected(refused(
                "the argument '" + arg_display(arg) + "' cannot be used more than once", &command));
        }
    }
    return {};
}

// Every value through its check, in the order of the table; an absent value
// with a default takes the default through the same check.
std::expected<CommandMatches, ParseExit> checked_values(const Cli11Parser& parser,
                                                        const Cli11Command& chosen) {
    const CommandDefinition& command = *chosen.definition;
    CommandMatches matches{.name = std::string(command.name), .values = {}};
    for (const ArgDefinition& arg : command.args) {
        const CLI::Option* option = parser.option_of(chosen, arg);
        // The entry is made even when nothing was given, so each id in the table has a key,
        // possibly with an empty list.
        std::vector<ArgValue>& values = matches.values[std::string(arg.id)];
        if (arg.form == ArgForm::Switch) {
            values.emplace_back(option->count() > 0);
            continue;
        }
        std::vector<std::string> texts = option->results();
        // The default steps in only when no value was given; it is never added to given ones.
        if (texts.empty() && arg.default_text) texts.push_back(*arg.default_text);
        for (const std::string& text : texts) {
            auto value = check_value(arg.check, text);
            if (!value) {
                return std::unexpected(refused("invalid value " + as_typed(text) + " for '" +
                                                   arg_display(arg) + "': " + value.error(),
                                               &command));
            }
            values.push_back(std::move(*value));
        }
    }
    return matches;
}

// Given before or after the command word, once.
std::expected<std::optional<std::filesystem::path>, ParseExit> data_folder(const Cli11Parser& parser,
                                                                           const Cli11Command& chosen) {
    // The parser holds two separate options, one for each side of the command word, so neither
    // count alone shows a repeat: `--data a get --data b` yields one result in each and two
    // together.
    std::vector<std::string> given = parser.data->results();
    const std::vector<std::string> after = chosen.data->results();
    given.insert(given.end(), after.begin(), after.end());
    const ArgDefinition& data = data_option();
    if (given.size() > 1) {
        return std::unexpected(
            refused("the argument '" + arg_display(data) + "' cannot be used more than once", chosen.definition));
    }
    if (given.empty()) return std::nullopt;
    auto value = check_value(data.check, given.front());
    if (!value) {
        return std::unexpected(refused("invalid value " + as_typed(given.front()) + " for '" + arg_display(data) +
                                           "': " + value.error(),
                                       chosen.definition));
    }
    // Depends on the Path check producing a path; another alternative in the value would make
    // std::get throw.
    return std::get<std::filesystem::path>(*value);
}

std::expected<Cli, ParseExit> chosen_command(const CliDefinition& definition,
                                             const Cli11Parser& parser) {
    const Cli11Command* chosen = parser.chosen();
    if (chosen == nullptr) {
        return std::unexpected(
            refused("a subcommand is required but one was not provided", nullptr));
    }
    // The help command is known by its address, so the parser must have been built from this same
    // definition object. It leaves before the count checks and does its own.
    if (chosen->definition == &definition.help_command) {
        return std::unexpected(help_command_exit(definition, parser, *chosen));
    }
    if (auto counts = check_counts(parser, *chosen); !counts) {
        return std::unexpected(std::move(counts.error()));
    }
    auto values = checked_values(parser, *chosen);
    if (!values) return std::unexpected(std::move(values.error()));
    // The switch may stand on either side of the command word, and each side has its own option.
    const bool json = parser.json->count() > 0 || chosen->json->count() > 0;
    auto data = data_folder(parser, *chosen);
    if (!data) return std::unexpected(std::move(data.error()));
    auto cli = cli_from_matches(Matches{.json = json, .command = std::move(*values)});
    if (!cli) return std::unexpected(refused(cli.error().text, chosen->definition));
    // `Matches` has no field for the data folder, so it is set on the finished record.
    cli->data = std::move(*data);
    return std::move(*cli);
}

// An empty line is answered with the short help, but as a refusal: code 2 on standard error, and
// with no error object.
std::expected<Cli, ParseExit> parsed_line(std::span<const std::string> args) {
    const CliDefinition& definition = cli_definition();
    if (args.empty()) {
        return std::unexpected(ParseExit{2, {Stream::Err, top_help(definition, HelpForm::Short)}});
    }
    // Declared outside the try block because the handlers read which command was chosen and which
    // words were left over.
    Cli11Parser parser;
    // CLI11 takes the arguments last first.
    std::vector<std::string> reversed(args.rbegin(), args.rend());
    // The order of the handlers matters: the help and version calls derive from ParseError, and
    // that from Error. With a base class first, `--help` would come out as a refusal with code 2.
    try {
        parser = detail::make_cli11_parser(definition);
        parser.app->parse(reversed);
    } catch (const CLI::CallForHelp&) {
        return std::unexpected(help_exit(definition, parser, HelpForm::Short));
    } catch (const CLI::CallForAllHelp&) {
        return std::unexpected(help_exit(definition, parser, HelpForm::Long));
    } catch (const CLI::CallForVersion& version) {
        return std::unexpected(shown(std::string(version.what()) + "\n"));
    } catch (const CLI::ParseError& error) {
        return std::unexpected(cli11_failure(parser, error));
    } catch (const CLI::Error& error) {
        return std::unexpected(refused(lower_first(error.what()), nullptr));
    }
    return chosen_command(definition, parser);
}

}  // namespace

std::expected<Cli, ParseExit> parse_cli(std::span<const std::string> args) {
    auto cli = parsed_line(args);
    // A failed parse has no `json` value to consult, so the raw words decide.
    if (!cli && !asks_for_json(args)) cli.error().json_error.reset();
    return cli;
}

}  // namespace harvel::cli
