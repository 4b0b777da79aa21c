// The `harvel` program. Its role comes from the arguments, in this order:
// the command line ("--cli" or "--cli=PID" first), clearing the stored
// sign-ins ("--forget-sign-ins" first), the window-less mode ("--headless"
// anywhere), the crash monitor ("--crash-monitor" with its socket, "--data"
// and "--parent"), and otherwise a windowed start, which hands its request
// to the running instance or becomes it and opens the main window. The program
// stands above both the application library and the window (ui/), which
// links the window's part in. Help, version and a refused line end
// the last two before any file is touched.

#include <signal.h>

#include <chrono>
#include <optional>
#include <cstdio>
#include <span>
#include <string>
#include <vector>

#include "app/accounts/cli_unlocker.h"
#include "app/crash_log/crash_log.h"
#include "app/crashui/monitor_main.h"
#include "app/headless/command_line.h"
#include "app/headless/options.h"
#include "app/headless/run.h"
#include "app/made/process_values.h"
#include "cli/default_browser.h"
#include "cli/entry.h"
#include "cli/launcher_watch.h"
#include "crash/monitor_args.h"
#include "engine/dns/doh_over_http.h"
#include "logging/init_logging.h"
#include "platform/clock/local_clock.h"
#include "platform/keychain/forget_sign_ins.h"
#include "ui/crash_window/run_window_crash.h"
#include "ui/host/renderer/first_frame_watch.h"
#include "ui/host/renderer/opengl_freeze.h"
#include "ui/host/start/windowed_run.h"
#include "ui/main/frame/main_frame.h"

namespace {

constexpr std::chrono::seconds log_flush_limit{2};

int run_command_line(harvel::cli::CliArguments cli) {
    // Output to a reader that has gone is lost, and the exit code stays the
    // command's: a closed pipe must not end the process with SIGPIPE.
    signal(SIGPIPE, SIG_IGN);
    if (cli.launcher_pid) harvel::cli::watch_launcher(*cli.launcher_pid);
    harvel::cli::start_default_browser_detection();
    const harvel::app::accounts::CliAccounts accounts;
    const int code = harvel::cli::run_cli(std::move(cli.args), &accounts);
    // A command that ends at once (help, a refused line) would otherwise
    // leave the detection's thread running into the static destructors of
    // the logger and the engine's profile.
    harvel::cli::wait_for_default_browser();
    return code;
}

// Help, version and refused lines end here, before any file is touched.
std::optional<int> ended_by_line(const harvel::app::headless::LineVerdict& verdict) {
    using Ask = harvel::app::headless::LineVerdict::Ask;
    if (verdict.ask == Ask::Run) return std::nullopt;
    std::fputs(verdict.text.c_str(), verdict.ask == Ask::Show ? stdout : stderr);
    return verdict.code;
}

}  // namespace

int main(int argc, char** argv) {
    // What the first frame's log line measures from.
    (void)harvel::ui::host::record_start_time();
    // DNS over HTTPS goes through the engine's own HTTP client in every role.
    harvel::engine::install_doh_over_http();
    // Says where the credential store's folder comes from; nothing is made.
    harvel::app::name_keychain_source();
    std::vector<std::string> arguments(argv, argv + argc);
    if (auto cli = harvel::cli::take_cli_arguments(arguments)) return run_command_line(std::move(*cli));
    const std::span<const std::string> after_program = std::span(arguments).subspan(arguments.empty() ? 0 : 1);
    if (!after_program.empty() && after_program.front() == "--forget-sign-ins") {
        return harvel::platform::secrets::forget_sign_ins();
    }
    (void)harvel::platform::clock::local_clock();
    if (harvel::app::headless::wanted(after_program)) {
        if (auto ended = ended_by_line(harvel::app::headless::read_headless_line(after_program))) return *ended;
        harvel::app::install_crash_log();
        // A reader of the output that has gone must not end the run unsaved.
        signal(SIGPIPE, SIG_IGN);
        const int code = harvel::app::headless::run(after_program);
        harvel::logging::flush_log(log_flush_limit);
        return code;
    }
    // The crash monitor copy the application started of itself.
    if (auto monitor = harvel::crash::parse_monitor_args(arguments)) {
        const int code = harvel::app::crash_monitor_main(
            *monitor, {.verdict = harvel::ui::host::note_opengl_freeze_in,
                       .run_window = harvel::ui::crash_window::run_window_crash});
        harvel::logging::flush_log(log_flush_limit);
        return code;
    }
    const std::vector<std::string> windowed = harvel::app::headless::without_option(after_program, "data");
    if (auto ended = ended_by_line(harvel::app::headless::read_windowed_line(windowed))) return *ended;
    harvel::app::install_crash_log();
    signal(SIGPIPE, SIG_IGN);
    const int code = harvel::ui::host::run_windowed(after_program, harvel::ui::mainframe::main_window_pass);
    harvel::logging::flush_log(log_flush_limit);
    return code;
}
