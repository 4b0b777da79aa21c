// The window-less roles, shared by `harvel` and `harvel-console`.

#include "program/windowless/roles.h"

#include <signal.h>

#include <chrono>
#include <cstdio>
#include <span>
#include <utility>

#include "app/accounts/cli_unlocker.h"
#include "app/crash_log/crash_log.h"
#include "app/headless/command_line.h"
#include "app/headless/options.h"
#include "app/headless/run.h"
#include "cli/default_browser.h"
#include "cli/entry.h"
#include "cli/launcher_watch.h"
#include "engine/dns/doh_over_http.h"
#include "engine/net/best_route.h"
#include "engine/net/local_address.h"
#include "logging/init_logging.h"
#include "platform/clock/local_clock.h"
#include "platform/keychain/forget_sign_ins.h"

namespace harvel::program {
namespace {

constexpr std::chrono::seconds log_flush_limit{2};

std::span<const std::string> after_program(const std::vector<std::string>& arguments) {
    return std::span(arguments).subspan(arguments.empty() ? 0 : 1);
}

bool forget_wanted(std::span<const std::string> after) {
    return !after.empty() && after.front() == "--forget-sign-ins";
}

int run_command_line(cli::CliArguments line) {
    // Output to a reader that has gone is lost, and the exit code stays the
    // command's: a closed pipe must not end the process with SIGPIPE.
    signal(SIGPIPE, SIG_IGN);
    if (line.launcher_pid) cli::watch_launcher(*line.launcher_pid);
    const app::accounts::CliAccounts accounts;
    const int code = cli::run_cli(std::move(line.args), &accounts);
    // A command that ends at once (help, a refused line) would otherwise
    // leave the detection's thread running into the static destructors of
    // the logger and the engine's profile.
    cli::wait_for_default_browser();
    return code;
}

int run_headless(std::span<const std::string> after) {
    const auto verdict = app::headless::read_headless_line(after);
    using Ask = app::headless::LineVerdict::Ask;
    // Help, version and refused lines end here, before any file is touched.
    if (verdict.ask != Ask::Run) {
        std::fputs(verdict.text.c_str(), verdict.ask == Ask::Show ? stdout : stderr);
        return verdict.code;
    }
    app::install_crash_log();
    // A reader of the output that has gone must not end the run unsaved.
    signal(SIGPIPE, SIG_IGN);
    const int code = app::headless::run(after);
    logging::flush_log(log_flush_limit);
    return code;
}

}  // namespace

void install_engine_hooks() {
    engine::install_doh_over_http();
    engine::set_local_address_hook(engine::best_route_source);
}

bool windowless_role_wanted(const std::vector<std::string>& arguments) {
    if (cli::take_cli_arguments(arguments)) return true;
    const auto after = after_program(arguments);
    return forget_wanted(after) || app::headless::wanted(after);
}

std::optional<int> run_windowless_role(std::vector<std::string> arguments) {
    if (auto line = cli::take_cli_arguments(arguments)) return run_command_line(std::move(*line));
    const auto after = after_program(arguments);
    if (forget_wanted(after)) return platform::secrets::forget_sign_ins();
    (void)platform::clock::local_clock();
    if (app::headless::wanted(after)) return run_headless(after);
    return std::nullopt;
}

}  // namespace harvel::program
