// The browser host reads the capture settings afresh for every message:
// load_capture_rules on a list file of 100,000 downloads (about 40 MB,
// written by the program's own list writer) beside `jq .settings` of the
// same file, each run as a fresh process, with the time per message and
// the peak memory above the process's own start. Prints figures; asserts
// nothing.
//
//   capture_rules_bench [folder]   (default: the current folder)

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "ipc/capture/capture_settings.h"
#include "model/store/list_file.h"
#include "model/store/list_writer.h"

using namespace harvel;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

extern char** environ;

namespace {

constexpr std::uint64_t row_count = 100000;
constexpr int runs = 5;

std::vector<model::Item> generated_rows() {
    std::vector<model::Item> rows;
    rows.reserve(row_count);
    for (std::uint64_t id = 1; id <= row_count; ++id) {
        auto url = engine::Url::parse("https://mirror-" + std::to_string(id % 97) + ".example.org/v" +
                                      std::to_string(id) + ".tar.gz");
        model::Item row = model::Item::create(id, *url, "/home/user/Downloads/v" + std::to_string(id) + ".tar.gz", {});
        row.size = id * 4096;
        row.downloaded = id * 1024;
        rows.push_back(std::move(row));
    }
    return rows;
}

// Peak resident size of the current process, in KiB.
long peak_kib() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.starts_with("VmHWM:")) return std::stol(line.substr(6));
    }
    return 0;
}

struct Run {
    double ms = 0;
    long peak_kib = 0;
};

// `program` with `arguments` in a fresh process, its output dropped.
// posix_spawn, unlike fork, gives the child none of this process's pages,
// so its peak is its own.
Run run_process(const char* program, std::vector<std::string> arguments) {
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    const auto start = Clock::now();
    pid_t child = -1;
    const int failed = ::posix_spawn(&child, program, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (failed != 0) return {};
    int status = 0;
    rusage usage{};
    ::wait4(child, &status, 0, &usage);
    return {std::chrono::duration<double, std::milli>(Clock::now() - start).count(), usage.ru_maxrss};
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::string_view(argv[1]) == "--load") {
        const long before = peak_kib();
        const auto start = Clock::now();
        const ipc::CaptureRules rules = ipc::load_capture_rules_from(argv[2]);
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        std::fprintf(stderr, "  one load: %.1f ms, peak memory growth %.2f MiB (panel %s)\n", ms,
                     static_cast<double>(peak_kib() - before) / 1024, rules.video_panel ? "on" : "off");
        return 0;
    }
    if (argc == 3 && std::string_view(argv[1]) == "--write") {
        model::Settings settings;
        settings.video_panel = false;
        const std::vector<model::Item> rows = generated_rows();
        auto text = model::store::list_text(row_count + 1, rows, {}, std::nullopt, settings, {});
        if (!text || !model::store::write_list(argv[2], *text)) return 1;
        std::fprintf(stderr, "file: %llu rows, %.1f MB\n", static_cast<unsigned long long>(row_count),
                     static_cast<double>(text->size()) / 1e6);
        return 0;
    }
    const fs::path folder = fs::path(argc > 1 ? argv[1] : ".") / ("capture-rules-bench-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    const fs::path path = folder / "downloads.json";
    const std::string self = fs::read_symlink("/proc/self/exe").string();
    // Written by a process of its own, so this one stays small and its
    // children's peaks start from a few MiB.
    run_process(self.c_str(), {"capture_rules_bench", "--write", path.string()});
    double ours = 0;
    double jq = 0;
    long ours_peak = 0;
    long jq_peak = 0;
    for (int run = 0; run < runs; ++run) {
        const Run loaded = run_process(self.c_str(), {"capture_rules_bench", "--load", path.string()});
        const Run queried = run_process("/usr/bin/jq", {"jq", ".settings", path.string()});
        ours += loaded.ms / runs;
        jq += queried.ms / runs;
        ours_peak = std::max(ours_peak, loaded.peak_kib);
        jq_peak = std::max(jq_peak, queried.peak_kib);
    }
    std::printf("load_capture_rules, process included: %.0f ms a message, peak RSS %.1f MiB\n", ours,
                static_cast<double>(ours_peak) / 1024);
    std::printf("jq .settings, process included:       %.0f ms, peak RSS %.1f MiB\n", jq,
                static_cast<double>(jq_peak) / 1024);
    fs::remove_all(folder);
    return 0;
}
