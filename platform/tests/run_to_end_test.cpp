// Outside programs run to their end on real shell scripts: both outputs
// kept, the answer on standard input, and each stop (the time limit, the
// cancel flag, the output cap) ending the whole group in good time, even
// when a grandchild that left the group holds the pipes.

#include "platform/programs/run_to_end.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <thread>

#include "testing/temp_folder.h"

namespace harvel::platform {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using FailureKind = RunFailure::Kind;

class RunToEnd : public ::testing::Test {
protected:
    RunCommand script(const std::string& body) {
        const fs::path path = tree.write("script-" + std::to_string(++scripts), "#!/bin/sh\n" + body);
        ::chmod(path.c_str(), 0755);
        return {{path.string()}, inherited_environment()};
    }
    harvel::testing::TempFolder tree;
    int scripts = 0;
};

TEST_F(RunToEnd, BothOutputsAndTheExitCodeComeBackWhole) {
    // More than any pipe holds on both outputs at once.
    const auto ran = run_to_end(script("yes out | head -c 3000000\nyes err | head -c 200000 >&2\nexit 3\n"), {});
    ASSERT_TRUE(ran);
    EXPECT_EQ(ran->exit_code, 3);
    EXPECT_EQ(ran->output.size(), 3000000u);
    EXPECT_EQ(ran->errors.size(), 200000u);
}

TEST_F(RunToEnd, TheAnswerIsReadOnStandardInputElseItIsEmpty) {
    auto asking = script("read line && echo \"got $line\" || echo eof\n");
    asking.answer = "secret word";
    EXPECT_EQ(run_to_end(asking, {})->output, "got secret word\n");
    EXPECT_EQ(run_to_end(script("read line && echo \"got $line\" || echo eof\n"), {})->output, "eof\n");
}

TEST_F(RunToEnd, AProgramThatCannotStartSaysWhy) {
    const auto ran = run_to_end({{(tree.path() / "nothing").string()}, inherited_environment()}, {});
    ASSERT_FALSE(ran);
    EXPECT_EQ(ran.error().kind, FailureKind::NotStarted);
    EXPECT_TRUE(ran.error().error);
}

// Each stop ends the run within the drain's bound of its cause, however
// the program or what it left behind holds on.
TEST_F(RunToEnd, EveryStopEndsTheRunInGoodTime) {
    std::atomic<bool> cancel{false};
    struct Case {
        std::string name;
        std::string body;
        RunBounds bounds;
        FailureKind kind;
    };
    const Case cases[] = {
        {"a hang at the limit", "echo started\nexec sleep 600\n", {.limit = 500ms}, FailureKind::TimedOut},
        {"output past the cap", "yes 0123456789 | head -c 100000000\n", {.output_cap = 1 << 20},
         FailureKind::OutputTooLarge},
        {"a cancel", "touch '" + (tree.path() / "running").string() + "'\nexec sleep 600\n", {.cancel = &cancel},
         FailureKind::Cancelled},
        {"a grandchild in a session of its own at the limit", "setsid sleep 30 &\nexec sleep 600\n",
         {.limit = 500ms}, FailureKind::TimedOut},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cancel = false;
        std::jthread canceller;
        if (c.bounds.cancel != nullptr)
            canceller = std::jthread([&] {
                // Raised once the program is seen running.
                const auto deadline = std::chrono::steady_clock::now() + 60s;
                while (!fs::exists(tree.path() / "running") && std::chrono::steady_clock::now() < deadline)
                    std::this_thread::sleep_for(10ms);
                cancel = true;
            });
        const auto started = std::chrono::steady_clock::now();
        const auto ran = run_to_end(script(c.body), c.bounds);
        ASSERT_FALSE(ran);
        EXPECT_EQ(ran.error().kind, c.kind);
        EXPECT_LT(std::chrono::steady_clock::now() - started, 25s);
    }
}

// A grandchild that left the group with the program's standard output
// must not hold the caller once the program ended: the drain has its own
// bound, and what the program wrote is whole.
TEST_F(RunToEnd, AGrandchildHoldingTheOutputDoesNotHoldTheRun) {
    const auto started = std::chrono::steady_clock::now();
    const auto ran = run_to_end(script("echo answer\nsetsid sleep 30 &\nexit 0\n"), {.limit = 120s});
    const auto took = std::chrono::steady_clock::now() - started;
    ASSERT_TRUE(ran);
    EXPECT_EQ(ran->exit_code, 0);
    EXPECT_EQ(ran->output, "answer\n");
    EXPECT_LT(took, 25s) << "the drain waits " << drain_limit.count() << " s, the grandchild 30 s";
}

}  // namespace
}  // namespace harvel::platform
