// Running one parsed command: its executor looked up in the table; a missing
// executor and an escaping exception both become a command error.

#include "cli/command_frame.h"

#include "i18n/tr.h"

#include <exception>
#include <string>

namespace harvel::cli {

const CommandExecutor* CommandTable::find(const CliCommand& command) const {
    const CommandExecutor& executor = executors_.at(command.value.index());
    return executor ? &executor : nullptr;
}

asio::awaitable<CommandOutcome> run_cli_command(Cli cli, const DebridHook* debrid,
                                                const CommandTable& table,
                                                std::shared_ptr<engine::Runtime> runtime) {
    const CommandExecutor* executor = table.find(cli.command);
    if (executor == nullptr) {
        co_return std::unexpected(CommandError(i18n::format_named(
            i18n::tr("`{command}` is not available in this build yet"), {{"command", command_name(cli.command)}})));
    }
    const CommandContext context{.json = cli.json, .debrid = debrid, .runtime = std::move(runtime)};
    try {
        auto task = (*executor)(std::move(cli.command), context);
        co_return co_await std::move(task);
    } catch (const std::exception& failure) {
        co_return std::unexpected(CommandError(failure.what()));
    }
}

}  // namespace harvel::cli
