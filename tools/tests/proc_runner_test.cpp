// The tool runner over real child programs (testing/tools): what reaches
// the child (arguments, PATH, temporary folder, descriptors), the failure
// message made of its error lines, the ring and warning caps, time limits
// and kills that leave no process of the tool behind, output far beyond a
// pipe's size and past the cap, and a grandchild holding the output.

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>

#include "tools/proc/run_tool.h"
#include "tools/proc/tool_arguments.h"
#include "tools/proc/tool_child.h"
#include "tools/tests/proc_test_support.h"
#include "tools/work_folder.h"

namespace harvel::tools {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using test::fixture;

// Reads the fixture's "name=value" lines into a map. The split is at the first equals sign, so
// "a=b=c" gives "a" the value "b=c"; lines without one are dropped, and a repeated name keeps its
// last value. The tests look names up with at(), which throws if the child did not print one.
std::map<std::string, std::string> printed_variables(const std::string& output) {
    std::map<std::string, std::string> variables;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
        const auto equals = line.find('=');
        if (equals != std::string::npos) variables[line.substr(0, equals)] = line.substr(equals + 1);
    }
    return variables;
}

// Gives a success a text of its own, so that an unexpected one shows up as a plain mismatch.
std::string error_text(const std::expected<ToolOutput, ProcError>& run) {
    return run ? std::string("no error") : run.error().text();
}

class tools_proc_runner : public ::testing::Test {
  protected:
    void SetUp() override { harvel::testing::adopt_orphans(); }
};

TEST_F(tools_proc_runner, ArgumentsWithALineBreakOrNulAreRefused) {
    // Tabs and bytes outside ASCII pass unchanged; of the control characters tried here, only line
    // breaks and NUL are refused.
    EXPECT_EQ(check_argument("a\tb").value(), "a\tb");
    EXPECT_EQ(check_argument("https://example.org/é").value(), "https://example.org/é");
    // The length of 3 keeps the NUL and the "b" after it. Without it the string would end at "a"
    // and be a valid argument.
    for (const std::string& bad : {std::string("a\nb"), std::string("a\rb"), std::string("a\0b", 3), std::string("\n")}) {
        const auto checked = check_argument(bad);
        ASSERT_FALSE(checked);
        EXPECT_EQ(checked.error().text(), "an argument contains a line break or NUL");
    }
}

TEST_F(tools_proc_runner, TheChildGetsACleanPathItsTemporaryFolderAndThreeDescriptors) {
    harvel::testing::TempFolder tree;
    const fs::path folder = tree.path() / "bin";
    fs::create_directories(folder);
    const fs::path file = tree.write("file", "x");
    ToolCommand command = tool_command(fixture("fixture_environment"));
    // Six entries go in: a missing folder, a plain file, a real folder, an empty entry, "." and a
    // relative name that doesn't exist. Only the real folder and "." come out, in their old order.
    command.set("PATH", (tree.path() / "missing").string() + ":" + file.string() + ":" + folder.string() +
                            "::.:no_such_relative_folder");
    // A value the caller sets must win; TMPDIR and TMP are left unset and get the work folder.
    command.set("TEMP", "/own/temp");
    const auto run = run_tool(std::move(command), "environment", 30s);
    ASSERT_TRUE(run) << run.error().text();
    const auto printed = printed_variables(run->stdout_bytes);
    const std::string work = work_folder().string();
    EXPECT_EQ(printed.at("PATH"), folder.string() + ":.");
    EXPECT_EQ(printed.at("TMPDIR"), work);
    EXPECT_EQ(printed.at("TMP"), work);
    EXPECT_EQ(printed.at("TEMP"), "/own/temp");
    EXPECT_EQ(printed.at("PYTHONIOENCODING"), "utf-8");
    EXPECT_EQ(printed.at("cwd"), work);
    // Any further descriptor inherited from the test process would add a number to this list.
    EXPECT_EQ(printed.at("fds"), "0 1 2");
}

TEST_F(tools_proc_runner, OurOwnPathIsCleanedToo) {
    harvel::testing::TempFolder tree;
    const char* ours = std::getenv("PATH");
    // Copied, because the pointer from getenv may no longer be valid once setenv changes the
    // variable.
    const std::string saved = ours ? ours : "";
    ::setenv("PATH", ("/usr/bin:" + (tree.path() / "missing").string() + ":/bin").c_str(), 1);
    const auto run = run_tool(tool_command(fixture("fixture_environment")), "environment", 30s);
    ::setenv("PATH", saved.c_str(), 1);
    // Checked only after PATH is put back: a failed ASSERT returns at once and would leave the
    // changed PATH to the tests that follow.
    ASSERT_TRUE(run) << run.error().text();
    EXPECT_EQ(printed_variables(run->stdout_bytes).at("PATH"), "/usr/bin:/bin");
}

TEST_F(tools_proc_runner, FailureMessagesComeFromTheToolsOwnLines) {
    // Three ways to fail: a tool that ends without a word, one whose last error line is quoted,
    // and one that never starts, which gets a sentence of its own with the system's reason.
    EXPECT_EQ(error_text(run_tool(tool_command(fixture("fixture_silent")), "yt-dlp", 30s)),
              "yt-dlp failed: it stopped without saying why");
    EXPECT_EQ(error_text(run_tool(tool_command(fixture("fixture_chatty")), "gallery-dl", 30s)),
              "gallery-dl failed: error 30");
    EXPECT_EQ(error_text(run_tool(tool_command(fixture("no_such_tool")), "ffmpeg", 30s)),
              "could not start ffmpeg: No such file or directory");

    // The lines and warnings a run would have collected, and the message expected from them, so
    // failure_message can be tried without a child.
    struct Case {
        ErrorRing ring;
        std::vector<std::string> warnings;
        std::string message;
    };
    // The last line marked ERROR wins even over a later plain one, with repeated marks and outer
    // spaces removed: "ERROR:ERROR:  second  " gives "second". Only without such a line does the
    // last plain line count.
    const Case cases[] = {
        {{}, {}, "it stopped without saying why"},
        {{"ERROR: first", "ERROR:ERROR:  second  ", "plain words"}, {}, "second"},
        {{"just a line", "the last line"}, {}, "the last line"},
        {{"WARNING: failed to load cookies", "ERROR: Unsupported URL"},
         {"failed to load cookies"},
         "Unsupported URL (failed to load cookies)"},
        // A note the message already holds is not repeated.
        {{"ERROR: could not read the keyring"}, {"keyring"}, "could not read the keyring"},
        // Without such a warning, the ring's own lines are looked through.
        {{"WARNING: Cookie database is locked", "ERROR: no video"},
         {"something else"},
         "no video (Cookie database is locked)"},
    };
    for (const Case& c : cases) EXPECT_EQ(failure_message(c.ring, c.warnings), c.message) << c.message;
}

// The two stores keep opposite ends. The ring drops its oldest lines, so of errors 1 to 30 the
// twenty from 11 to 30 remain; the warnings are kept from the first one and end at the fiftieth.
TEST_F(tools_proc_runner, TheRingKeepsTwentyLinesAndTheListFiftyWarnings) {
    auto child = spawn_tool(tool_command(fixture("fixture_chatty")), "chatty");
    ASSERT_TRUE(child) << child.error().text();
    EXPECT_EQ(child->wait_for_exit(-1ms), 1);
    // The child can be gone while its last lines still wait in the pipe, so the ring is complete
    // only after this wait.
    child->wait_stderr();
    const ErrorRing ring = child->last_lines();
    ASSERT_EQ(ring.size(), error_ring_lines);
    EXPECT_EQ(ring.front(), "ERROR: error 11");
    EXPECT_EQ(ring.back(), "ERROR: error 30");
    const auto warnings = child->warnings();
    ASSERT_EQ(warnings.size(), most_warnings);
    EXPECT_EQ(warnings.front(), "warning 1");
    EXPECT_EQ(warnings.back(), "warning 50");
}

TEST_F(tools_proc_runner, ATimeLimitStopsTheToolAndWhatItStarted) {
    harvel::testing::TempFolder tree;
    const fs::path note = tree.path() / "note";
    ToolCommand command = tool_command(fixture("fixture_sleeper"));
    // The sleeper writes its own process id and its helper's into this file, which is how the test
    // learns of a process it did not start itself.
    command.set("FIXTURE_NOTE", note.string());
    EXPECT_EQ(error_text(run_tool(std::move(command), "yt-dlp", 300ms)), "yt-dlp took too long and was stopped");
    std::ifstream pids(note);
    pid_t tool = 0;
    pid_t helper = 0;
    // If the tool was stopped before it wrote both numbers, the test ends here instead of checking
    // process 0.
    ASSERT_TRUE(pids >> tool >> helper);
    EXPECT_TRUE(harvel::testing::processes_gone(tool));
    EXPECT_TRUE(harvel::testing::processes_gone(helper));
}

TEST_F(tools_proc_runner, KillAndDropEndTheWholeGroup) {
    // First the leader is alive and is killed; then it has ended by itself and only its helper is
    // left for the drop to end.
    for (const bool leader_ended : {false, true}) {
        ToolCommand command = tool_command(fixture("fixture_sleeper"));
        if (leader_ended) command.arguments.emplace_back("0");
        auto child = spawn_tool(std::move(command), "sleeper");
        ASSERT_TRUE(child) << child.error().text();
        // The descriptor now belongs to the test, which closes it at the end of each round.
        const int output = child->take_output();
        // Waiting for the helper's line makes sure that it is running before anything is killed;
        // rfind from position 0 matches only at the start of the line.
        ASSERT_EQ(harvel::testing::read_line(output).rfind("helper ", 0), 0u);
        // Noted now, because the child is moved away before the group is checked for the last
        // time.
        const pid_t group = child->group();
        if (leader_ended) {
            EXPECT_EQ(child->wait_for_exit(-1ms), 0);
            // Signal 0 sends nothing and only asks whether the group still has a process.
            EXPECT_EQ(::kill(-group, 0), 0) << "the helper runs on until the drop";
        } else {
            child->kill();
            // Death by a signal is reported as a shell does it: 128 + 9 = 137.
            EXPECT_EQ(child->wait_for_exit(-1ms), 128 + SIGKILL);
        }
        { auto dropped = std::move(*child); }
        // The child was moved into a local that ended at once, so its destructor has run by now.
        // The negative number stands for the whole group, the helper included.
        EXPECT_TRUE(harvel::testing::processes_gone(-group)) << leader_ended;
        ::close(output);
    }
}

TEST_F(tools_proc_runner, OutputFarBeyondAPipeIsReadWholeUpToTheCap) {
    const auto output = run_tool_stdout(tool_command(fixture("fixture_flood")), "flood", 60s);
    ASSERT_TRUE(output) << output.error().text();
    // All 4,194,304 bytes arrive. A Linux pipe holds 64 KiB by default, so the tool would hang in
    // its write unless the output were read while it runs.
    EXPECT_EQ(output->size(), 4u << 20);
    // With a cap of 1 MiB the same output gives an error, not a shortened answer.
    EXPECT_EQ(error_text(run_tool(tool_command(fixture("fixture_flood")), "yt-dlp", 60s, 1 << 20)),
              "yt-dlp wrote more than 1 MiB as its answer and was stopped");
}

// A helper the tool started in a session of its own keeps the output pipe
// open: the answer still comes once the tool has ended, the wait for the
// rest of the output bounded.
TEST_F(tools_proc_runner, AGrandchildHoldingTheOutputDoesNotHoldTheAnswer) {
    ToolCommand command = tool_command("/bin/sh");
    // setsid takes the sleep out of the tool's process group, where a kill of that group can't
    // reach it. It inherits the output, so the pipe reports no end for 30 seconds although the
    // shell ends at once.
    command.arguments.insert(command.arguments.end(), {"-c", "echo answer; setsid sleep 30 & exit 0"});
    const auto started = std::chrono::steady_clock::now();
    // The limit is far longer than the sleep, so it can't be what ends the wait.
    const auto output = run_tool_stdout(std::move(command), "yt-dlp", 120s);
    ASSERT_TRUE(output) << output.error().text();
    EXPECT_EQ(*output, "answer\n");
    // Any time below 30 seconds shows that the answer did not wait for the pipe's end.
    EXPECT_LT(std::chrono::steady_clock::now() - started, 25s) << "the grandchild sleeps 30 s";
}

}  // namespace
}  // namespace harvel::tools
