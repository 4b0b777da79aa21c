// The crash log an escaped exception leaves in the data folder.

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>

#include "app/crash_log/crash_log.h"
#include "ipc/data_dir.h"

namespace harvel::app {
namespace {

// A file that can't be opened gives an empty text and no exception, so a missing log shows up as a
// failed comparison in the test.
std::string read_file(const std::filesystem::path& path) {
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// A folder of this run's own beneath the temporary folder, so that runs
// side by side (worktrees, repeats) never share one; the re-run child of a
// death test inherits its name through the environment.
std::filesystem::path run_folder(const std::string& name) {
    static constexpr const char* key = "HARVEL_CRASH_LOG_TEST_FOLDER";
    if (std::getenv(key) == nullptr) {
        // mkdtemp writes the chosen name over the X's in place, so the pattern has to be a string
        // that can be changed.
        std::string pattern = (std::filesystem::path(::testing::TempDir()) / "harvel-crash-log-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("no temporary folder for the test");
        ::setenv(key, pattern.c_str(), 1);
    }
    // The subfolder is not created here, nor is the "data" folder the callers add to it: the code
    // under test has to do that.
    return std::filesystem::path(std::getenv(key)) / name;
}

void remove_run_folder(const std::filesystem::path& folder) {
    std::filesystem::remove_all(folder);
    // While another test's folder is still inside, the removal fails; the error code keeps that
    // from throwing.
    std::error_code ignored;
    std::filesystem::remove(folder.parent_path(), ignored);  // the last one out takes the run's folder
}

// Holds the line of the throw for the test of throw_location, so the function has to stay on the
// very next line, with its throw on that same line. Anything put between the two breaks the test.
constexpr int throwing_line = __LINE__ + 1;
[[gnu::noinline]] void throw_on_a_named_thread() { throw std::runtime_error("the disk went away"); }

TEST(CrashLogDeathTest, AnExceptionEscapingAThreadLeavesItsTextAndNamedFrames) {
    // In this style the child starts the program anew and runs the test from its top, so the data
    // folder set before EXPECT_EXIT is set in the child as well.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto folder = run_folder("escaped") / "data";
    ipc::set_data_dir(folder);
    EXPECT_EXIT(
        {
            install_crash_log();
            std::thread([] { throw_on_a_named_thread(); }).join();
        },
        ::testing::KilledBySignal(SIGABRT), "");
    // The child wrote this file; the parent can read it because both work out the same folder.
    const std::string log = read_file(folder / "crash.log");
    EXPECT_TRUE(log.starts_with("std::runtime_error: the disk went away\n\n")) << log;
    EXPECT_NE(log.find("throw_on_a_named_thread"), std::string::npos) << log;
    struct stat status {};
    ASSERT_EQ(::stat((folder / "crash.log").c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0600u);
    EXPECT_EQ(::stat(folder.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0700u);
    remove_run_folder(folder.parent_path());
}

TEST(CrashLogDeathTest, TheThrowLocationNamesOurThrowingLine) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Outside a throw it names this test's own frame, as it can.
    if (const auto here = throw_location(); here && here->ends_with(std::string(line_unknown) + ")"))
        GTEST_SKIP() << "no line is known to a build without debug information: " << *here;
    // The handler replaces the usual one and leaves with code 3, so a plain abort can't pass for
    // success. It runs while the exception is still being handled, which is where throw_location
    // has a throw to look for.
    EXPECT_EXIT(
        {
            std::set_terminate([] {
                std::fprintf(stderr, "at %s\n", throw_location().value_or("nowhere").c_str());
                std::_Exit(3);
            });
            std::thread([] { throw_on_a_named_thread(); }).join();
        },
        ::testing::ExitedWithCode(3),
        "at [^\n]*crash_log_test\\.cpp:" + std::to_string(throwing_line) + ":0");
}

TEST(CrashLog, OnlyTheLastCrashIsKept) {
    const auto folder = run_folder("last") / "data";
    ipc::set_data_dir(folder);
    if (ipc::data_dir() != folder) GTEST_SKIP() << "another test fixed this process's data folder";
    // The first text is the longer one, so a second write that failed to cut the file short would
    // leave some of it behind.
    write_crash_log("a long first crash text", "#0 somewhere\n#1 elsewhere\n");
    write_crash_log("second", "#0 here\n");
    EXPECT_EQ(read_file(folder / "crash.log"), "second\n\n#0 here\n");
    remove_run_folder(folder.parent_path());
}

}  // namespace
}  // namespace harvel::app
