// A child group over real programs (the shell scripts of testing/tools):
// exit codes and start failures, the three descriptors it inherits, output
// far beyond a pipe's size, an input pipe in a session of its own, and that
// a kill, a drop or the death of its owner leaves no process of the group
// behind.

#include "platform/programs/child_group.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <sstream>
#include <string>

#include "platform/programs/child_program.h"
#include "platform/programs/run_to_end.h"
#include "testing/process_end.h"

// Starts real programs through ChildGroup and checks their exit codes, their pipes and that
// nothing outlives the group. start_of() fills a request with the test's own environment and
// started() runs it; a descriptor taken from the child belongs to the test, and read_all() closes
// it after reading. The tests that end a group keep an order: read the first line so that the
// helper is known to run, note the group id, end the group, then check that the group is gone.
extern char** environ;

namespace harvel::platform {
namespace {

using namespace std::chrono_literals;

const std::string tools = HARVEL_FIXTURE_TOOLS;

GroupedStart start_of(std::vector<std::string> arguments) {
    GroupedStart start{std::move(arguments), {}, std::nullopt};
    // The program gets just the variables in the request, with nothing added from the parent, so
    // each NAME=value string is copied in.
    for (char** variable = environ; *variable != nullptr; ++variable) start.environment.emplace_back(*variable);
    return start;
}

ChildGroup started(std::vector<std::string> arguments) {
    auto child = ChildGroup::start(start_of(std::move(arguments)));
    if (!child) ADD_FAILURE() << child.error().message();
    return std::move(*child);
}

// Reads until end of file, which a pipe reports only once its last write end is closed; a helper
// still holding the pipe would keep this waiting. A read interrupted by a signal is retried, and
// any other error ends the text.
std::string read_all(int fd) {
    std::string text;
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        text.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(fd);
    return text;
}

// pgrep's own answer: 1 when no process of the group is left.
int pgrep_group(pid_t group) {
    const auto pgrep = program_on_path("pgrep");
    if (!pgrep) return -1;
    auto answer = run_to_end({{pgrep->string(), "-g", std::to_string(group)}, inherited_environment()},
                             {.limit = std::chrono::seconds(30), .cancel = nullptr, .output_cap = 0});
    // -1 stands for a pgrep that wasn't found or gave no answer, so a check for 1 fails instead of
    // passing by mistake.
    return answer ? answer->exit_code : -1;
}

class platform_child_group : public ::testing::Test {
  protected:
    void SetUp() override { harvel::testing::adopt_orphans(); }
};

TEST_F(platform_child_group, ExitCodesAndStartFailures) {
    struct Case {
        std::vector<std::string> arguments;
        int code;
    };
    // A death by signal is reported the shell's way, as 128 plus the signal's number: SIGTERM is
    // 15, so the last case gives 143.
    const Case cases[] = {
        {{tools + "/fixture_silent"}, 1},
        {{tools + "/fixture_silent", "0"}, 0},
        {{tools + "/fixture_silent", "42"}, 42},
        {{"/bin/sh", "-c", "kill -TERM $$"}, 128 + SIGTERM},
    };
    for (const Case& c : cases) {
        ChildGroup child = started(c.arguments);
        EXPECT_EQ(child.wait_for_exit(-1ms), c.code) << c.arguments.back();
    }

    auto missing = ChildGroup::start(start_of({tools + "/no_such_tool"}));
    ASSERT_FALSE(missing);
    // A program that can't be started is an error of start() itself, not an exit code of some
    // child.
    EXPECT_EQ(missing.error(), std::errc::no_such_file_or_directory);
    auto bare_name = ChildGroup::start(start_of({"sh", "-c", "exit 0"}));
    ASSERT_FALSE(bare_name) << "a bare name is never looked up on PATH";
    // The program exists this time, so the same error now comes from the working folder.
    GroupedStart elsewhere = start_of({tools + "/fixture_silent", "0"});
    elsewhere.working_folder = tools + "/no_such_folder";
    auto unreachable = ChildGroup::start(elsewhere);
    ASSERT_FALSE(unreachable);
    EXPECT_EQ(unreachable.error(), std::errc::no_such_file_or_directory);
}

TEST_F(platform_child_group, InheritsOnlyItsThreePipesAndItsEnvironment) {
    GroupedStart start{{tools + "/fixture_environment"}, {"ONLY=this"}, "/"};
    auto child = ChildGroup::start(start);
    ASSERT_TRUE(child) << child.error().message();
    const std::string printed = read_all(child->take_output());
    EXPECT_EQ(child->wait_for_exit(-1ms), 0);
    EXPECT_NE(printed.find("ONLY=this\n"), std::string::npos) << printed;
    // The test's own PATH would show up here if the parent's environment were merged in.
    EXPECT_EQ(printed.find("PATH="), std::string::npos) << printed;
    // A descriptor of the test process that leaked into the child would appear as a further
    // number.
    EXPECT_NE(printed.find("\nfds=0 1 2\n"), std::string::npos) << printed;
    EXPECT_NE(printed.find("\ncwd=/\n"), std::string::npos) << printed;
}

// A secret handed on standard input, to a program in a session of its own:
// it has no terminal to ask on, and its group is still the guard's.
TEST_F(platform_child_group, AnInputPipeAndASessionOfItsOwn) {
    auto start = start_of({"/bin/sh", "-c", "read line; echo \"got=$line sid=$(ps -o sid= $$ | tr -d ' ')\""});
    start.input_pipe = true;
    start.own_session = true;
    auto child = ChildGroup::start(start);
    ASSERT_TRUE(child) << child.error().message();
    const int input = child->take_input();
    ASSERT_GE(input, 0);
    // The shell's read needs the newline to complete the line; the descriptor is closed afterwards
    // because taking it made it the test's own.
    ASSERT_EQ(::write(input, "secret\n", 7), 7);
    ::close(input);
    const std::string printed = read_all(child->take_output());
    EXPECT_EQ(child->wait_for_exit(-1ms), 0);
    const std::string group = std::to_string(child->group());
    // A session's id is the pid of the process that made it. Here it equals the group id, so the
    // program leads both.
    EXPECT_EQ(printed, "got=secret sid=" + group + "\n");
    EXPECT_NE(std::to_string(::getsid(0)), group);
    auto plain = started({"/bin/true"});
    EXPECT_EQ(plain.take_input(), -1) << "no pipe unless asked for";
}

TEST_F(platform_child_group, OutputFarBeyondAPipeNeverStalls) {
    ChildGroup child = started({tools + "/fixture_flood"});
    // Read before waiting: 4u << 20 is 4 MiB, far more than a pipe holds, so the program can't
    // finish until someone reads.
    EXPECT_EQ(read_all(child.take_output()).size(), 4u << 20);
    EXPECT_EQ(child.wait_for_exit(-1ms), 0);
}

TEST_F(platform_child_group, KillEndsTheProgramAndEverythingItStarted) {
    ChildGroup child = started({tools + "/fixture_sleeper"});
    const int output = child.take_output();
    // The line shows that the helper has started; a kill before that would prove nothing about
    // helpers.
    ASSERT_EQ(harvel::testing::read_line(output).rfind("helper ", 0), 0u);
    const pid_t group = child.group();
    // A limit of 0ms only looks: no value means that the program is still running.
    EXPECT_FALSE(child.wait_for_exit(0ms));
    child.kill();
    // SIGKILL is 9, so the code is 137.
    EXPECT_EQ(child.wait_for_exit(-1ms), 128 + SIGKILL);
    // The helper held the pipe too; its end closes the pipe.
    EXPECT_EQ(read_all(output), "");
    { ChildGroup dropped = std::move(child); }
    EXPECT_TRUE(harvel::testing::processes_gone(-group));
    EXPECT_EQ(pgrep_group(group), 1);
}

TEST_F(platform_child_group, DropAfterTheProgramEndedStillEndsItsHelper) {
    // With the argument 0 the program itself ends with code 0 and leaves its helper running.
    ChildGroup child = started({tools + "/fixture_sleeper", "0"});
    const int output = child.take_output();
    const std::string helper = harvel::testing::read_line(output);
    ASSERT_EQ(helper.rfind("helper ", 0), 0u) << helper;
    EXPECT_EQ(child.wait_for_exit(-1ms), 0);
    // Skips the seven characters of the word and its blank, so "helper 1234" gives 1234.
    const pid_t helper_pid = std::stoi(helper.substr(7));
    // Signal 0 delivers nothing and just asks whether the process exists.
    EXPECT_EQ(::kill(helper_pid, 0), 0) << "the helper outlives the program until the drop";
    const pid_t group = child.group();
    { ChildGroup dropped = std::move(child); }
    EXPECT_EQ(read_all(output), "");
    EXPECT_TRUE(harvel::testing::processes_gone(-group));
    EXPECT_EQ(pgrep_group(group), 1);
}

TEST_F(platform_child_group, TheOwnersDeathEndsTheWholeGroup) {
    // The group under test is not the holder's but the one the probe makes for the sleeper. The
    // probe prints its own pid and then that group's id.
    ChildGroup holder = started({HARVEL_GROUP_PROBE, tools + "/fixture_sleeper"});
    const int output = holder.take_output();
    std::istringstream line(harvel::testing::read_line(output));
    pid_t probe = 0;
    pid_t group = 0;
    line >> probe >> group;
    // A line that can't be parsed leaves the group at 0, and to kill() a group of 0 means the
    // caller's own, so the test has to stop here.
    ASSERT_GT(group, 0) << "the probe could not start the sleeper";
    EXPECT_EQ(::kill(-group, 0), 0);
    // SIGKILL can't be caught, so no destructor runs in the probe; the group has to end without
    // its owner's help.
    ASSERT_EQ(::kill(probe, SIGKILL), 0);
    EXPECT_EQ(holder.wait_for_exit(-1ms), 128 + SIGKILL);
    EXPECT_TRUE(harvel::testing::processes_gone(-group));
    EXPECT_EQ(pgrep_group(group), 1);
    ::close(output);
}

}  // namespace
}  // namespace harvel::platform
