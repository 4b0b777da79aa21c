// The `harvel` program. Its role comes from the arguments, in this order:
// the window-less roles (the command line, clearing the stored sign-ins,
// the window-less mode: program/windowless/roles.h), which go to the
// `harvel-console` beside it; the crash monitor ("--crash-monitor" with
// its socket, "--data" and "--parent"); and otherwise a windowed start,
// which hands its request to the running instance or becomes it and opens
// the main window. The program stands above both the application library
// and the window (ui/), which links the window's part in. Help, version
// and a refused line end the last two before any file is touched.

#include <signal.h>

#include <chrono>
#include <optional>
#include <cstdio>
#include <span>
#include <string>
#include <vector>

#include "app/crash_log/crash_log.h"
#include "app/crashui/monitor_main.h"
#include "app/headless/command_line.h"
#include "app/headless/options.h"
#include "app/made/process_values.h"
#include "crash/monitor_args.h"
#include "logging/init_logging.h"
#include "platform/clock/local_clock.h"
#include "platform/processes/processes.h"
#include "platform/x11/x11_display_services.h"
#include "program/windowless/hand_over.h"
#include "program/windowless/roles.h"
#include "ui/crash_window/run_window_crash.h"
#include "ui/host/renderer/first_frame_watch.h"
#include "ui/host/renderer/opengl_freeze.h"
#include "ui/host/start/windowed_run.h"
#include "ui/main/frame/main_frame.h"

namespace {

constexpr std::chrono::seconds log_flush_limit{2};

// Help, version and refused lines end here, before any file is touched.
std::optional<int> ended_by_line(const harvel::app::headless::LineVerdict& verdict) {
    using Ask = harvel::app::headless::LineVerdict::Ask;
    if (verdict.ask == Ask::Run) return std::nullopt;
    std::fputs(verdict.text.c_str(), verdict.ask == Ask::Show ? stdout : stderr);
    return verdict.code;
}

}  // namespace

int main(int argc, char** argv) {
    // A copy started again (after a renderer failure, from the crash
    // window) runs /proc/self/exe, which the system would list as "exe".
    harvel::platform::name_this_process("harvel");
    std::vector<std::string> arguments(argv, argv + argc);
    if (harvel::program::windowless_role_wanted(arguments)) {
        harvel::program::hand_over_to_console(arguments);
        // No console program beside this one: the role runs here.
        harvel::program::install_engine_hooks();
        harvel::app::name_keychain_source();
        return *harvel::program::run_windowless_role(std::move(arguments));
    }
    // What the first frame's log line measures from.
    (void)harvel::ui::host::record_start_time();
    // The window's roles reach the X server's clipboard, key grab, idle
    // time and text settings, the crash monitor's window included.
    harvel::platform::x11::install_x11_display_services();
    harvel::program::install_engine_hooks();
    // Says where the credential store's folder comes from; nothing is made.
    harvel::app::name_keychain_source();
    const std::span<const std::string> after_program = std::span(arguments).subspan(arguments.empty() ? 0 : 1);
    (void)harvel::platform::clock::local_clock();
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
