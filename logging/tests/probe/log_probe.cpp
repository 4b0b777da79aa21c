// A process that sets up logging and logs as a test asks: logging is set up
// once per process, so each case runs in a probe of its own.
//   log_probe [--filter VALUE] MODE DATA [N M]
// --filter sets QRV_LOG for the process (it is unset otherwise). Modes:
//   lines DATA N M  N threads "worker-K" log M lines "line K I" each
//   levels DATA     every level on a few targets, and the catalogue's warning
//   layout DATA     thread names of several lengths, an unnamed thread, a secret
//   twice DATA      a second set-up in the same process
//   fill DATA M     M lines of 100 bytes, a flush after every 100
// Each prints what the test checks on standard output.

#include <pthread.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "i18n/detail/catalog_log.h"
#include "logging/init_logging.h"
#include "logging/logger.h"

namespace {

using namespace harvel::logging;
using namespace std::chrono_literals;

constexpr auto flush_limit = 30s;
constexpr std::string_view probe_target = "qrv::probe";

void name_thread(const char* name) { pthread_setname_np(pthread_self(), name); }

int lines(int threads, int count) {
    std::vector<std::thread> workers;
    for (int k = 0; k < threads; ++k) {
        workers.emplace_back([k, count] {
            const std::string name = "worker-" + std::to_string(k);
            name_thread(name.c_str());
            const auto log = logger(probe_target);
            for (int i = 0; i < count; ++i) log->info("line {} {}", k, i);
        });
    }
    for (auto& worker : workers) worker.join();
    std::printf("flushed=%d\n", flush_log(flush_limit) ? 1 : 0);
    return 0;
}

int levels() {
    const char* const targets[] = {"qrv_remote", "other", "qrv_crash::client", "minidump_processor",
                                   "harvel::crashui"};
    for (const char* target : targets) {
        const auto log = logger(target);
        log->trace("{} trace", target);
        log->debug("{} debug", target);
        log->info("{} info", target);
        log->warn("{} warn", target);
        log->error("{} error", target);
    }
    harvel::i18n::log_row_warning("probe row");
    std::printf("flushed=%d\n", flush_log(flush_limit) ? 1 : 0);
    return 0;
}

void on_thread(const char* name, const char* message) {
    std::thread([name, message] {
        if (name != nullptr) name_thread(name);
        logger(probe_target)->info("{}", message);
    }).join();
}

int layout() {
    const auto log = logger(probe_target);
    log->info("a");
    on_thread("long-thread-nm", "b");
    log->info("c");
    on_thread(nullptr, "d");
    log->info("e https://u:secret@h/p?token=abc&x=1");
    std::printf("flushed=%d\n", flush_log(flush_limit) ? 1 : 0);
    return 0;
}

int fill(int count) {
    constexpr int lines_between_flushes = 100;
    const auto log = logger(probe_target);
    const std::string filler(60, 'x');
    int flushes = 0;
    int answered = 0;
    for (int i = 1; i <= count; ++i) {
        log->info("{:06} {}", i, filler);
        if (i % lines_between_flushes == 0) {
            ++flushes;
            if (flush_log(flush_limit)) ++answered;
        }
    }
    std::printf("flushes=%d answered=%d\n", flushes, answered);
    return 0;
}

void print_files(const std::filesystem::path& data) {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(data / "logs", error)) {
        std::printf("file %s %ju\n", entry.path().filename().c_str(),
                    static_cast<std::uintmax_t>(entry.file_size()));
    }
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    ::unsetenv("QRV_LOG");
    if (args.size() >= 2 && args[0] == "--filter") {
        ::setenv("QRV_LOG", args[1].c_str(), 1);
        args.erase(args.begin(), args.begin() + 2);
    }
    if (args.size() < 2) return 2;
    const std::string& mode = args[0];
    const std::filesystem::path data = args[1];
    const bool set_up = init_logging(data, "qrv");
    std::printf("init=%d\n", set_up ? 1 : 0);
    if (mode == "lines" && args.size() == 4) return lines(std::stoi(args[2]), std::stoi(args[3]));
    if (mode == "levels") return levels();
    if (mode == "layout") return layout();
    if (mode == "twice") {
        std::printf("second=%d\n", init_logging(data, "qrv") ? 1 : 0);
        return 0;
    }
    if (mode == "fill" && args.size() == 3) {
        const int status = fill(std::stoi(args[2]));
        print_files(data);
        return status;
    }
    return 2;
}
