// Building the CLI11 application from the command table: every argument keeps
// all its texts, and -h, --help, -V, --json and --data are set up once for all.

#include "cli/detail/cli11_parser.h"

namespace harvel::cli::detail {
namespace {

std::string cli11_name(const ArgDefinition& arg) {
    if (arg.form == ArgForm::Positional) return std::string(arg.id);
    std::string names = "--" + std::string(arg.long_name);
    if (arg.short_name != 0) names = std::string{'-', arg.short_name} + "," + names;
    return names;
}

CLI::Option* add_switch(CLI::App& app, const std::string& names) {
    // "--direct=false" would otherwise turn a switch off.
    return app.add_flag(names)->disable_flag_override();
}

CLI::Option* add_data_option(CLI::App& app) {
    return app.add_option("--data")->expected(1)->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
}

void add_arg(CLI::App& app, const ArgDefinition& arg) {
    switch (arg.form) {
        case ArgForm::Positional:
            if (arg.repeatable) {
                app.add_option(cli11_name(arg))
                    ->expected(0, CLI::detail::expected_max_vector_size)
                    ->allow_extra_args();
            } else {
                app.add_option(cli11_name(arg))->expected(1);
            }
            return;
        case ArgForm::Option:
            // Every use is kept; a second use of a one-value option is
            // refused afterwards, in our words.
            app.add_option(cli11_name(arg))
                ->expected(1)
                ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
            return;
        case ArgForm::Switch:
            add_switch(app, cli11_name(arg));
            return;
    }
}

Cli11Command add_command(CLI::App& top, const CommandDefinition& command) {
    CLI::App* app = top.add_subcommand(std::string(command.name), command.about);
    // --json is global: accepted after the command word as well.
    CLI::Option* json = add_switch(*app, "--json");
    CLI::Option* data = add_data_option(*app);
    for (const ArgDefinition& arg : command.args) add_arg(*app, arg);
    return {&command, app, json, data};
}

}  // namespace

const Cli11Command* Cli11Parser::chosen() const {
    for (const Cli11Command& command : commands) {
        if (command.app->parsed()) return &command;
    }
    return nullptr;
}

CLI::Option* Cli11Parser::option_of(const Cli11Command& command, const ArgDefinition& arg) const {
    const std::string name =
        arg.form == ArgForm::Positional ? std::string(arg.id) : "--" + std::string(arg.long_name);
    return command.app->get_option_no_throw(name);
}

Cli11Parser make_cli11_parser(const CliDefinition& definition) {
    Cli11Parser parser;
    parser.app = std::make_unique<CLI::App>(definition.about, std::string(program_name));
    CLI::App& app = *parser.app;
    // Set before the commands are added: each command takes these over.
    // -h and --help are told apart because the top level's long help differs.
    app.set_help_flag("-h");
    app.set_help_all_flag("--help");
    app.set_version_flag("-V,--version",
                         std::string(definition.name) + " " + std::string(definition.version));
    // At most one command: a later command word is an unexpected argument,
    // not a second command.
    app.require_subcommand(0, 1);
    parser.json = add_switch(app, "--json");
    parser.data = add_data_option(app);
    for (const CommandDefinition& command : definition.commands) {
        parser.commands.push_back(add_command(app, command));
    }
    parser.commands.push_back(add_command(app, definition.help_command));
    return parser;
}

}  // namespace harvel::cli::detail
