// Telling `--cli` and `--cli=<launcher pid>` from an app start, then parsing
// the command and running it on a runtime of its own to an exit code.

#include "cli/entry.h"

#include <chrono>
#include <limits>
#include <thread>

#include "cli/default_browser.h"
#include "cli/failure_output.h"
#include "cli/output.h"
#include "cli/parse.h"
#include "cli/runtime.h"
#include "cli/value_checks.h"
#include "engine/naming/unicode_text.h"
#include "ipc/data_dir.h"

namespace harvel::cli {
namespace {

constexpr std::string_view cli_switch = "--cli";
constexpr int fatal_exit = 101;

std::optional<std::uint32_t> launcher_pid(std::string_view text) {
    const auto number = parse_whole_number(text);
    if (!number || *number > std::numeric_limits<std::uint32_t>::max()) return std::nullopt;
    return static_cast<std::uint32_t>(*number);
}

}  // namespace

std::optional<CliArguments> take_cli_arguments(std::vector<std::string> arguments) {
    if (arguments.size() < 2) return std::nullopt;
    const std::string& first = arguments[1];
    if (!engine::is_valid_utf8(first)) return std::nullopt;
    CliArguments taken;
    if (first != cli_switch) {
        const std::string joined = std::string(cli_switch) + "=";
        if (!first.starts_with(joined) || first.size() == joined.size()) return std::nullopt;
        taken.launcher_pid = launcher_pid(std::string_view(first).substr(joined.size()));
        if (!taken.launcher_pid) return std::nullopt;
    }
    taken.args.assign(std::make_move_iterator(arguments.begin() + 2),
                      std::make_move_iterator(arguments.end()));
    return taken;
}

int run_cli(std::vector<std::string> args, const DebridHook* debrid) {
    return run_cli(std::move(args), debrid, built_commands());
}

int run_cli(std::vector<std::string> args, const DebridHook* debrid, const CommandTable& table) {
    auto cli = parse_cli(args);
    if (!cli) {
        write_console(cli.error().output);
        if (cli.error().json_error) write_console(*cli.error().json_error);
        return cli.error().code;
    }
    // Only a command that runs looks for the browser: help, the version and
    // a refused line end without the thread and the desktop files it reads.
    start_default_browser_detection();
    auto started = command_runtime();
    if (!started) {
        write_console(
            {Stream::Err, "fatal: the async runtime can't start: " + started.error() + "\n"});
        return fatal_exit;
    }
    std::shared_ptr<engine::Runtime> runtime = std::move(*started);
    // Before anything reads the folder, so every exchange goes to that app.
    if (cli->data) ipc::set_data_dir(ipc::make_absolute(*cli->data));
    const bool json = cli->json;
    auto task = run_cli_command(std::move(*cli), debrid, table, runtime);
    const CommandOutcome outcome = runtime->block_on(std::move(task));
    if (!outcome) write_console(failure_output(outcome.error(), json));
    // A video job that ended holds the runtime until its own thread is
    // done: waited for (at most 5 s), so the runtime stops here and not on
    // that thread while the process exits.
    for (int waited = 0; runtime.use_count() > 1 && waited < 500; ++waited)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    runtime.reset();
    return outcome ? 0 : 1;
}

}  // namespace harvel::cli
