// The crash monitor's dump and its reading back, at the size of a busy
// program: a child with 64 threads and 1 GiB of touched heap is dumped by
// our writer (the target: under 1 s, a dump under 16 MiB), then a fresh
// process analyses the dump with the child's debug information (under 3 s
// and 300 MiB peak, since the crash window waits on it). Run by hand:
// crash_dump_bench [FOLDER].

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <thread>
#include <vector>

#include "crash/analyze/dump_analysis.h"
#include "crash/minidump/writer.h"

namespace {

constexpr int thread_count = 64;
constexpr std::size_t heap_bytes = std::size_t{1} << 30;

// The dumped child: its threads park, its heap is touched page by page,
// then it tells the parent through `ready` and waits to be killed.
[[noreturn]] void be_the_child(int ready) {
    std::vector<char*> blocks;
    for (std::size_t done = 0; done < heap_bytes; done += 64 << 20) {
        char* block = new char[64 << 20];
        for (std::size_t page = 0; page < (64 << 20); page += 4096) block[page] = 1;
        blocks.push_back(block);
    }
    std::mutex mutex;
    std::condition_variable never;
    for (int i = 0; i < thread_count - 1; ++i)
        std::thread([&] {
            std::unique_lock lock(mutex);
            never.wait(lock, [] { return false; });
        }).detach();
    (void)!::write(ready, "r", 1);
    for (;;) ::pause();
}

double seconds_since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
    const std::filesystem::path folder = argc > 1 ? argv[1] : std::filesystem::temp_directory_path();
    const auto dump = folder / "crash_dump_bench.dmp";
    int pipe_ends[2];
    if (::pipe(pipe_ends) != 0) return 1;
    const pid_t child = ::fork();
    if (child == 0) be_the_child(pipe_ends[1]);
    char byte = 0;
    if (::read(pipe_ends[0], &byte, 1) != 1) return 1;
    std::this_thread::sleep_for(std::chrono::milliseconds(200));  // every thread parked

    const int fd = ::open(dump.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    const auto start = std::chrono::steady_clock::now();
    const auto written = harvel::crash::minidump::write_minidump({.pid = child, .thread_id = child,
                                                                   .exception_pointers = 0, .exception_code = 6},
                                                                  fd);
    const double write_seconds = seconds_since(start);
    ::close(fd);
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    if (!written) {
        std::fprintf(stderr, "dump failed: %s\n", written.error().c_str());
        return 1;
    }
    std::printf("dump of %d threads and 1 GiB of heap: %.3f s, %.1f MiB\n", thread_count, write_seconds,
                static_cast<double>(std::filesystem::file_size(dump)) / (1 << 20));

    // The analysis in a process of its own, so its peak memory is its own.
    std::fflush(stdout);
    const pid_t reader = ::fork();
    if (reader == 0) {
        const auto begin = std::chrono::steady_clock::now();
        const auto analysis = harvel::crash::analyze_dump(dump, {});
        const double analyse_seconds = seconds_since(begin);
        rusage usage{};
        ::getrusage(RUSAGE_SELF, &usage);
        if (!analysis) {
            std::fprintf(stderr, "analysis failed: %s\n", analysis.error().c_str());
            ::_exit(1);
        }
        std::size_t frames = 0;
        for (const auto& thread : analysis->threads) frames += thread.frames.size();
        std::printf("analysis: %zu threads, %zu frames: %.3f s, %.1f MiB peak\n", analysis->threads.size(), frames,
                    analyse_seconds, static_cast<double>(usage.ru_maxrss) / 1024);
        std::fflush(stdout);
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(reader, &status, 0);
    std::filesystem::remove(dump);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}
