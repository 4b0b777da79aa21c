// An idle `harvel --headless` with 10,000 finished downloads in its list:
// over a minute, its share of one core, the main thread's wake-ups a second
// (its context switches) and its resident memory, all read from /proc.
// With --window the program runs with its main window on $DISPLAY (an
// idle window draws about one frame a second, each frame a wake-up of the
// main thread plus the driver's own hand-overs); run it under
// `xvfb-run -a -s '-screen 0 1600x1000x24' sh -c 'openbox & bench/idle_bench --window'`.
// Prints figures; asserts nothing.
//
//   idle_bench [--window] [seconds]   (default 60)

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "bench/support/generated_rows.h"
#include "model/settings/settings.h"
#include "model/store/list_writer.h"
#include "model/store/store.h"

extern char** environ;

using namespace harvel;
namespace fs = std::filesystem;

namespace {

constexpr std::uint64_t row_count = 10000;
constexpr int log_lines = 5;
// Long enough for the start-up's own work to be over before measuring.
constexpr std::chrono::seconds settle{5};

// user + system clock ticks of the process (fields 14 and 15 of stat).
long cpu_ticks(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    std::istringstream fields(text.substr(text.rfind(')') + 2));
    std::string field;
    long user = 0;
    long system = 0;
    for (int number = 3; fields >> field; ++number) {
        if (number == 14) user = std::stol(field);
        if (number == 15) {
            system = std::stol(field);
            break;
        }
    }
    return user + system;
}

// A number from a /proc status file: "Name:   value".
long status_value(const std::string& path, const std::string& name) {
    std::ifstream status(path);
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(name + ":", 0) == 0) return std::stol(line.substr(name.size() + 1));
    }
    return 0;
}

long main_thread_switches(pid_t pid) {
    const std::string path = "/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) + "/status";
    return status_value(path, "voluntary_ctxt_switches") + status_value(path, "nonvoluntary_ctxt_switches");
}

}  // namespace

int main(int argc, char** argv) {
    const bool window = argc > 1 && std::string(argv[1]) == "--window";
    if (window) {
        --argc;
        ++argv;
        if (!std::getenv("DISPLAY")) {
            std::fputs("idle_bench --window: no DISPLAY to open the window on\n", stderr);
            return 2;
        }
    }
    const int seconds = argc > 1 ? std::atoi(argv[1]) : 60;
    const fs::path data = fs::temp_directory_path() / ("idle-bench-" + std::to_string(::getpid()));
    fs::create_directories(data);
    std::vector<model::Item> rows = bench::generated_rows(row_count, log_lines);
    for (model::Item& row : rows) {
        row.status = model::Status::Complete;
        row.downloaded = row.size.value_or(0);
    }
    auto text = model::store::list_text(row_count + 1, rows, {}, std::nullopt, model::Settings{}, {});
    if (!text || !model::store::write_list(data / "downloads.json", *text)) return 1;

    const std::string program = HARVEL_PROGRAM;
    const std::string data_text = data.string();
    const std::string downloads = (data / "dl").string();
    const char* headless[] = {program.c_str(), "--headless", "--data", data_text.c_str(), "--downloads",
                              downloads.c_str(), nullptr};
    const char* windowed[] = {program.c_str(), "--data", data_text.c_str(), nullptr};
    const char** arguments = window ? windowed : headless;
    ::setenv("QRV_REMOTE", "off", 1);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t child = -1;
    if (::posix_spawn(&child, program.c_str(), &actions, nullptr, const_cast<char**>(arguments), environ) != 0) {
        return 1;
    }
    std::this_thread::sleep_for(settle);
    const long ticks_before = cpu_ticks(child);
    const long switches_before = main_thread_switches(child);
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    const long ticks = cpu_ticks(child) - ticks_before;
    const long switches = main_thread_switches(child) - switches_before;
    const long rss = status_value("/proc/" + std::to_string(child) + "/status", "VmRSS");
    ::kill(child, SIGTERM);
    ::waitpid(child, nullptr, 0);
    fs::remove_all(data);

    const double tick = static_cast<double>(::sysconf(_SC_CLK_TCK));
    std::printf("idle%s, %llu rows, %d s: %.3f %% of one core, %.2f main-thread wake-ups a second, RSS %.1f MiB\n",
                window ? " with the window" : "", static_cast<unsigned long long>(row_count), seconds, 100.0 * ticks / tick / seconds,
                static_cast<double>(switches) / seconds, static_cast<double>(rss) / 1024);
    return 0;
}
