// The minidump writer against lldb: a child of this test parks a few named
// threads and leaves a crash block; its dump, read by lldb, holds every
// thread, the exception on the right thread with its signal, and modules
// whose UUIDs are the build IDs eu-readelf reads from the files.

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/wait.h>
#include <ucontext.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <string>
#include <thread>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "crash/frames.h"
#include "crash/minidump/crash_block.h"
#include "crash/minidump/writer.h"
#include "testing/program_output.h"
#include "testing/temp_folder.h"

namespace harvel::crash::minidump {
namespace {

using namespace std::chrono_literals;

// Filled by the child before it parks; the same address in the parent,
// since the child is a fork.
CrashBlock parked_block;
// Counted in the child's own copy of the memory; the parent's stays 0, so the parent waits on a
// pipe instead.
std::atomic<int> parked_threads{0};

// Kept out of line so that the backtrace has a frame with this name. getcontext stores the
// registers as they are here, so the exception's thread is shown inside this function. pause
// returns after a handled signal, hence the loop.
[[gnu::noinline]] void park_after_fault() {
    std::memset(&parked_block.info, 0, sizeof parked_block.info);
    parked_block.info.si_signo = SIGSEGV;
    parked_block.info.si_code = SEGV_MAPERR;
    getcontext(&parked_block.context);
    for (;;) ::pause();
}

[[gnu::noinline]] void park_worker() {
    // Counted before parking, so a count of 3 means that all three workers have got here.
    parked_threads.fetch_add(1);
    for (;;) ::pause();
}

struct ParkedChild {
    pid_t pid = 0;
    int ready_pipe = -1;
    // Runs also when an assertion ends a test early. The pid has to be above 0: kill with 0, or
    // with the -1 of a failed fork, would reach far more than one process.
    ~ParkedChild() {
        if (pid > 0) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
        if (ready_pipe >= 0) ::close(ready_pipe);
    }
};

// A child with three named workers, its main thread parked after leaving
// a SIGSEGV block; returns once the child says all are parked.
void start_parked_child(ParkedChild& child) {
    int pipe_ends[2];
    ASSERT_EQ(::pipe(pipe_ends), 0);
    child.pid = ::fork();
    ASSERT_GE(child.pid, 0);
    // The child never leaves this block, as park_after_fault doesn't return, so it runs none of
    // the test's remaining code or destructors.
    if (child.pid == 0) {
        ::close(pipe_ends[0]);
        for (int i = 0; i < 3; ++i) {
            std::thread worker(park_worker);
            ::pthread_setname_np(worker.native_handle(), ("parked " + std::to_string(i)).c_str());
            // Destroying a std::thread that is still joinable ends the process, and these workers
            // never finish to be joined.
            worker.detach();
        }
        while (parked_threads.load() < 3) std::this_thread::sleep_for(1ms);
        [[maybe_unused]] auto written = ::write(pipe_ends[1], "r", 1);
        park_after_fault();
    }
    ::close(pipe_ends[1]);
    child.ready_pipe = pipe_ends[0];
    char ready = 0;
    // Blocks until the child's byte comes. With the parent's write end closed, a child that dies
    // first gives end of file, 0 instead of 1, and the test fails instead of hanging.
    ASSERT_EQ(::read(child.ready_pipe, &ready, 1), 1);
    std::this_thread::sleep_for(100ms);  // from the write into getcontext and pause
}

// Linux keeps one folder per thread under task, named by its id; the ids stay text to be compared
// with those cut out of lldb's output.
std::set<std::string> task_ids(pid_t pid) {
    std::set<std::string> ids;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task"))
        ids.insert(entry.path().filename().string());
    return ids;
}

std::string lldb_read(const std::filesystem::path& dump) {
    auto result = testing::program_output({"lldb", "--batch", "--core", dump.string(), "-o",
                                           "thread list", "-o", "thread backtrace all", "-o", "image list"},
                                          120s);
    // A run that fails is reported here with its error and read as empty text.
    EXPECT_TRUE(result.has_value()) << (result ? "" : result.error());
    return result ? result->output : std::string();
}

// Upper case, as lldb prints UUIDs; empty when eu-readelf fails or finds no build ID.
std::string upper_build_id(const std::filesystem::path& file) {
    auto result = testing::program_output({"eu-readelf", "-n", file.string()});
    if (!result) return {};
    std::smatch match;
    if (!std::regex_search(result->output, match, std::regex("Build ID: ([0-9a-f]+)"))) return {};
    std::string id = match[1];
    for (char& c : id) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return id;
}

TEST(MinidumpWriter, LldbReadsThreadsExceptionAndModules) {
    ParkedChild child;
    ASSERT_NO_FATAL_FAILURE(start_parked_child(child));
    const std::set<std::string> expected_threads = task_ids(child.pid);
    // The main thread and the three workers.
    ASSERT_EQ(expected_threads.size(), 4u);

    testing::TempFolder folder;
    const auto dump = folder.path() / "parked.dmp";
    const int fd = ::open(dump.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    ASSERT_GE(fd, 0);
    // On Linux the main thread's id is the process id, so this names the thread that left the
    // block.
    const auto written = write_minidump({.pid = child.pid,
                                         .thread_id = child.pid,
                                         .exception_pointers = reinterpret_cast<std::uint64_t>(&parked_block),
                                         .exception_code = SIGSEGV},
                                        fd);
    ::close(fd);
    ASSERT_TRUE(written.has_value()) << written.error();

    // The child runs on once the dump is written: every task was detached.
    EXPECT_EQ(::kill(child.pid, 0), 0);
    std::ifstream status("/proc/" + std::to_string(child.pid) + "/status");
    const std::string status_text{std::istreambuf_iterator<char>(status), {}};
    // A TracerPid of 0 means that no process is attached to the child as its tracer.
    EXPECT_THAT(status_text, ::testing::HasSubstr("TracerPid:\t0"));

    const std::string lldb = lldb_read(dump);
    std::set<std::string> dumped_threads;
    const std::regex thread_line(R"(thread #\d+: tid = (\d+))");
    for (auto it = std::sregex_iterator(lldb.begin(), lldb.end(), thread_line); it != std::sregex_iterator(); ++it)
        dumped_threads.insert((*it)[1]);
    EXPECT_EQ(dumped_threads, expected_threads) << lldb;
    // The pattern can't cross a line end, so the signal has to stand on the main thread's own
    // line.
    EXPECT_TRUE(std::regex_search(lldb, std::regex("tid = " + std::to_string(child.pid) +
                                                   "[^\n]*stop reason = signal SIGSEGV")));
    EXPECT_THAT(lldb, ::testing::HasSubstr("park_after_fault"));
    EXPECT_THAT(lldb, ::testing::HasSubstr("park_worker"));

    // The child is a fork, so its main module is this test's own program.
    const std::string own_id = upper_build_id(std::filesystem::read_symlink("/proc/self/exe"));
    ASSERT_FALSE(own_id.empty());
    // lldb prints the UUID in groups: compare without its dashes.
    std::string listed = lldb;
    std::erase(listed, '-');
    EXPECT_THAT(listed, ::testing::HasSubstr(own_id)) << lldb;
}

TEST(MinidumpWriter, AThreadThatIsNoTaskMeansNoExceptionThread) {
    ParkedChild child;
    ASSERT_NO_FATAL_FAILURE(start_parked_child(child));
    testing::TempFolder folder;
    const auto dump = folder.path() / "other.dmp";
    const int fd = ::open(dump.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    ASSERT_GE(fd, 0);
    // This test's own process id is a live one but no task of the child. The dump is still
    // written, with the workers in it, and lldb shows no SIGSEGV.
    const auto written = write_minidump({.pid = child.pid,
                                         .thread_id = ::getpid(),
                                         .exception_pointers = reinterpret_cast<std::uint64_t>(&parked_block),
                                         .exception_code = SIGSEGV},
                                        fd);
    ::close(fd);
    ASSERT_TRUE(written.has_value()) << written.error();
    const std::string lldb = lldb_read(dump);
    EXPECT_THAT(lldb, ::testing::HasSubstr("park_worker"));
    EXPECT_THAT(lldb, ::testing::Not(::testing::HasSubstr("SIGSEGV")));
}

TEST(MinidumpWriter, AProcessThatIsGoneIsAnError) {
    // The child exits at once and is reaped, so its id doesn't even name a zombie; _exit skips the
    // exit handlers inherited from the test.
    const pid_t gone = ::fork();
    if (gone == 0) ::_exit(0);
    ::waitpid(gone, nullptr, 0);
    testing::TempFolder folder;
    const int fd = ::open((folder.path() / "gone.dmp").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const auto written = write_minidump({.pid = gone, .thread_id = 0, .exception_pointers = 0, .exception_code = 0}, fd);
    ::close(fd);
    EXPECT_FALSE(written.has_value());
}

}  // namespace
}  // namespace harvel::crash::minidump
