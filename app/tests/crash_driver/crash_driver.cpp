// A stand-in for the windowed program in the crash tests: it does the
// windowed start's crash set-up (the monitor is this program itself, run
// with the monitor's arguments, as `harvel` runs its own), runs both frame
// hooks' marks at 60 Hz on its main thread, and takes crash-test words,
// one a line, from standard input, and "throw" for an exception that
// escapes the main thread. "ready" on standard output once the set-up is
// done.

#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "app/crash/crash_reports.h"
#include "app/crash/crash_test.h"
#include "app/crashui/monitor_main.h"
#include "crash/frame_watch.h"
#include "ipc/data_dir.h"
#include "crash/monitor_args.h"
#include "logging/init_logging.h"

namespace {

using namespace std::chrono_literals;

// The next line of standard input when one is there, without waiting;
// "quit" once the input has ended.
std::optional<std::string> next_word() {
    pollfd input{STDIN_FILENO, POLLIN, 0};
    if (::poll(&input, 1, 0) <= 0) return std::nullopt;
    std::string word;
    char c = 0;
    ssize_t got = 0;
    while ((got = ::read(STDIN_FILENO, &c, 1)) == 1 && c != '\n') word.push_back(c);
    if (got <= 0 && word.empty()) return "quit";
    return word;
}

}  // namespace

namespace harvel::testing {

// Under "harvel::", where the crash log looks for the throwing frame.
[[gnu::noinline]] void throw_on_purpose() { throw std::runtime_error("crash driver: a throw on purpose"); }

}  // namespace harvel::testing

int main(int argc, char** argv) {
    const std::vector<std::string> arguments(argv, argv + argc);
    if (auto monitor = harvel::crash::parse_monitor_args(arguments)) {
        const int code = harvel::app::crash_monitor_main(*monitor);
        harvel::logging::flush_log(2s);
        return code;
    }
    if (argc < 2) return 2;
    const std::filesystem::path data = argv[1];
    harvel::ipc::set_data_dir(data);
    harvel::logging::init_logging(data, "qrv");
    harvel::app::start_crash_reports(data, harvel::app::build_session("system", false), false);
    // The crashes it is told to make are ones with a monitor.
    harvel::app::await_crash_link();
    // As the window's renderer check does once it draws.
    harvel::app::report_renderer("no window \u2014 the crash driver");
    std::puts("ready");
    std::fflush(stdout);
    for (;;) {
        harvel::crash::start_frame_part(false);
        if (auto word = next_word()) {
            if (*word == "quit") break;
            if (*word == "throw") harvel::testing::throw_on_purpose();
            harvel::app::crash_test(*word);
        }
        harvel::crash::start_frame_part(true);
        harvel::crash::check_frame_end();
        std::this_thread::sleep_for(16ms);
    }
    harvel::app::notify_monitor_closing();
    harvel::logging::flush_log(2s);
    return 0;
}
