#pragma once
// The frame every command runs in: a table from command to the function
// that executes it, and the dispatcher that runs one parsed command through
// that table. Commands are plugged into the table (built_commands) without
// touching the parser.

#include <array>
#include <asio/awaitable.hpp>
#include <expected>
#include <functional>
#include <memory>
#include <utility>

#include "cli/cli_record.h"
#include "cli/command_error.h"
#include "cli/debrid_hook.h"

namespace harvel::engine {
class Runtime;
}

namespace harvel::cli {

// What every command gets besides its own values.
struct CommandContext {
    bool json = false;                   // the global --json
    const DebridHook* debrid = nullptr;  // may be absent
    // The runtime the command runs on, for the tool jobs that start engine
    // downloads from threads of their own; may be absent in tests.
    std::shared_ptr<engine::Runtime> runtime{};
};

using CommandOutcome = std::expected<void, CommandError>;
// A command's failure with the message the console prints.
inline CommandOutcome command_failure(std::string message) {
    return std::unexpected(CommandError(std::move(message)));
}
using CommandExecutor = std::function<asio::awaitable<CommandOutcome>(CliCommand, CommandContext)>;

class CommandTable {
public:
    // `run` takes the command's own record, e.g. CliCommand::Get, and the
    // context, and gives an asio::awaitable<CommandOutcome>.
    template <typename Command, typename Run>
    CommandTable& on(Run run) {
        constexpr std::size_t index = variant_index<Command>();
        executors_[index] = [run = std::move(run)](CliCommand command, CommandContext context) {
            return call<Command>(run, std::move(command), context);
        };
        return *this;
    }

    // Null while the command's execution is not built.
    const CommandExecutor* find(const CliCommand& command) const;

private:
    template <typename Command, std::size_t I = 0>
    static constexpr std::size_t variant_index() {
        if constexpr (std::is_same_v<std::variant_alternative_t<I, CliCommand::Variant>, Command>) {
            return I;
        } else {
            return variant_index<Command, I + 1>();
        }
    }

    // A coroutine of its own that holds a copy of `run`: the table's closure
    // may be gone before the command ends.
    template <typename Command, typename Run>
    static asio::awaitable<CommandOutcome> call(Run run, CliCommand command,
                                                CommandContext context) {
        Command own = std::get<Command>(std::move(command.value));
        auto task = run(std::move(own), context);
        co_return co_await std::move(task);
    }

    std::array<CommandExecutor, command_count> executors_{};
};

// The commands whose execution this build has.
CommandTable built_commands();

// Runs the command on the caller's runtime. A command without an executor
// fails with "`name` is not available in this build yet"; an exception from
// an executor becomes its failure.
asio::awaitable<CommandOutcome> run_cli_command(Cli cli, const DebridHook* debrid,
                                                const CommandTable& table,
                                                std::shared_ptr<engine::Runtime> runtime = {});

}  // namespace harvel::cli
