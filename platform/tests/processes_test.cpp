// Real children ended and watched through pidfds, a spinning thread's CPU
// time, and the small text and path helpers.

#include "platform/processes/processes.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "platform/text_paths.h"
#include "testing/temp_folder.h"

namespace harvel::platform {
namespace {

namespace fs = std::filesystem;

// The sleep of 600 s outlasts the 30 s wait in the test below, so an early end can only come from
// the kill or a failed exec. The child leaves through _exit if exec fails, so it never runs on
// into the parent's tests. The caller must end and reap it.
pid_t start_sleeper() {
    const pid_t child = ::fork();
    if (child == 0) {
        ::execl("/bin/sleep", "sleep", "600", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    return child;
}

TEST(ProcessesTest, AChildRunsUntilItIsTerminatedAndReaped) {
    const pid_t child = start_sleeper();
    ASSERT_GT(child, 0);
    EXPECT_TRUE(process_running(child));
    EXPECT_TRUE(terminate_process(child));
    // Ended but not yet reaped: a zombie counts as ended.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // The kill takes effect asynchronously, so the end is polled for rather than expected at once.
    while (process_running(child) && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_FALSE(process_running(child));
    int status = 0;
    // The child is reaped here, not by process_running: had that call collected it, waitpid would
    // return -1.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // A failed exec would show as a normal exit with 127, so this also proves that sleep was what
    // got killed.
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    EXPECT_FALSE(process_running(child));
    EXPECT_FALSE(terminate_process(child));
}

TEST(ProcessesTest, TerminatingOurselvesEndsWithCodeOne) {
    // The statement runs in a child process, so the test runner survives. Ending ourselves must be
    // a normal exit with code 1; death by SIGKILL would not match.
    EXPECT_EXIT(terminate_process(::getpid()), ::testing::ExitedWithCode(1), "");
}

TEST(ProcessesTest, ASpinningThreadsCpuTimeGrows) {
    std::atomic<pid_t> id{0};
    std::atomic<bool> stop{false};
    std::thread spinner([&] {
        // Thread ids are positive, so the 0 set above means not yet published.
        id = ::gettid();
        while (!stop) {
        }
    });
    while (id == 0) std::this_thread::yield();
    const auto first = thread_cpu(id);
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->page_faults);
    std::optional<ThreadCpu> later;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    // Growth must pass 20 ms: from a first reading of 5, 25 loops again and 26 ends it.
    do {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        later = thread_cpu(id);
    } while (later && later->cpu_ms <= first->cpu_ms + 20 && std::chrono::steady_clock::now() < deadline);
    // Joined before the next ASSERT, which returns on failure: destroying a joinable std::thread
    // ends the process.
    stop = true;
    spinner.join();
    ASSERT_TRUE(later);
    EXPECT_GT(later->cpu_ms, first->cpu_ms + 20);
    EXPECT_EQ(thread_cpu(999999999), std::nullopt) << "no such thread here";
}

TEST(TextPathsTest, PathKeysFoldOnlySlashes) {
    EXPECT_EQ(path_key("/data//sub//"), "/data/sub");
    EXPECT_EQ(path_key("/"), "/");
    EXPECT_TRUE(same_path("/data//Sub/", "/data/Sub"));
    EXPECT_FALSE(same_path("/data/sub", "/Data/sub")) << "letter case counts";
}

TEST(TextPathsTest, ABrowserIsAddedOnceForAnExistingProgram) {
    harvel::testing::TempFolder tree;
    const fs::path chromium = tree.write("chromium", "");
    const fs::path upper = tree.write("Chromium", "");
    std::vector<BrowserEntry> list;
    add_browser(list, "Chromium", chromium);
    add_browser(list, "Chromium again", chromium);   // same program
    add_browser(list, "Chromium", upper);            // same name
    add_browser(list, "Other case", upper);          // letter case counts in paths
    add_browser(list, "Missing", tree.path() / "none");
    add_browser(list, "Folder", tree.path());
    // Vector equality checks the order too, and that the first path stays under a repeated name.
    EXPECT_EQ(list, (std::vector<BrowserEntry>{{"Chromium", chromium}, {"Other case", upper}}));
}

}  // namespace
}  // namespace harvel::platform
