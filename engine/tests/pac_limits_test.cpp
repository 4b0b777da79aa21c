// A proxy script is code from outside: one that loops, eats memory or
// recurses without end is stopped with its own error, and the next script
// runs as if nothing had happened.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include <unistd.h>

#include "engine/tests/rig/pac.h"

namespace harvel::engine {
namespace {

using test::ask_pac;
using test::quiet_environment;

constexpr const char* healthy = R"(function FindProxyForURL(url, host) {
    return shExpMatch(host, "*.example.com") ? "PROXY after.test:1" : "DIRECT";
})";

TEST(PacLimits, RunawayScriptsFailWithTheirTextsAndTheNextScriptRuns) {
    struct Case {
        const char* name;
        const char* script;
        std::chrono::milliseconds budget;
        const char* text;
    };
    const Case cases[] = {
        {"endless loop", "function FindProxyForURL(url, host) { while (true) {} }",
         std::chrono::milliseconds(100), "interrupted"},
        {"endless loop that catches", R"(function FindProxyForURL(url, host) {
             for (;;) { try { while (true) {} } catch (e) {} }
         })",
         std::chrono::milliseconds(100), "interrupted"},
        {"endless loop at load", "while (true) {}", std::chrono::milliseconds(100), "interrupted"},
        // A generous budget: the heap limit must be what stops it.
        {"memory bomb", R"(function FindProxyForURL(url, host) {
             var kept = [];
             while (true) kept.push("x".repeat(1 << 20) + kept.length);
         })",
         std::chrono::seconds(60), "out of memory"},
        {"deep recursion", R"(function FindProxyForURL(url, host) {
             function deeper(n) { return deeper(n + 1) + 1; }
             return deeper(0);
         })",
         std::chrono::seconds(60), "too much recursion"},
    };
    for (const Case& c : cases) {
        PacEnvironment environment = quiet_environment();
        environment.limits.budget = c.budget;
        const std::string answer = ask_pac(c.script, "http://www.example.com/", environment);
        EXPECT_EQ(answer.rfind("error: ", 0), 0u) << c.name << " -> " << answer;
        EXPECT_NE(answer.find(c.text), std::string::npos) << c.name << " -> " << answer;

        EXPECT_EQ(ask_pac(healthy, "http://www.example.com/"), "http://after.test:1") << c.name;
    }
}

TEST(PacLimits, NothingAScriptSetsSurvivesIntoTheNextEvaluation) {
    const std::string script = R"(
        var seen = typeof Object.prototype.leftOver;
        Object.prototype.leftOver = 1;
        globalThis.marker = 1;
        function FindProxyForURL(url, host) {
            return seen === "undefined" ? "PROXY fresh.test:1" : "PROXY stale.test:1";
        })";
    const PacEnvironment environment = quiet_environment();
    EXPECT_EQ(ask_pac(script, "http://a.example.com/", environment), "http://fresh.test:1");
    EXPECT_EQ(ask_pac(script, "http://b.example.com/", environment), "http://fresh.test:1");
}

// The peak resident memory of this process (VmHWM), in bytes.
std::uint64_t peak_resident() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmHWM:", 0) == 0) return std::stoull(line.substr(6)) * 1024;
    }
    return 0;
}

// The helpers this process started that are still there.
int helpers_left() {
    int left = 0;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        std::ifstream stat(entry.path() / "stat");
        std::string line;
        if (!std::getline(stat, line)) continue;
        const auto name_end = line.rfind(')');
        if (name_end == std::string::npos) continue;
        const std::string name = line.substr(line.find('(') + 1, name_end - line.find('(') - 1);
        std::istringstream rest(line.substr(name_end + 2));
        char state = 0;
        pid_t parent = 0;
        rest >> state >> parent;
        if (parent == ::getpid() && name == "harvel-pac") ++left;
    }
    return left;
}

// Array buffers live outside the collected heap that the engine's own
// limit bounds; the bound on the script's whole memory stops them, and none
// of it is this process's.
TEST(PacLimits, TypedArraysAreHeldToTheBoundOutsideThisProcess) {
    const std::uint64_t before = peak_resident();
    PacEnvironment environment = quiet_environment();
    environment.limits.budget = std::chrono::seconds(60);
    const std::string answer = ask_pac(R"(function FindProxyForURL(url, host) {
        var kept = [];
        while (true) {
            var bytes = new Uint8Array(16 * 1024 * 1024);
            bytes.fill(kept.length & 255);
            kept.push(bytes);
        }
    })",
                                       "http://www.example.com/", environment);
    EXPECT_EQ(answer.rfind("error: ", 0), 0u) << answer;
    EXPECT_NE(answer.find("out of memory"), std::string::npos) << answer;
    EXPECT_LT(peak_resident() - before, 100ull * 1024 * 1024);
    EXPECT_EQ(ask_pac(healthy, "http://www.example.com/"), "http://after.test:1");
}

// A script that reads the clock once (which sets `looping`) and then loops
// far longer than any test waits.
constexpr const char* endless_after_clock =
    "function FindProxyForURL(url, host) { timeRange(0, 23); while (true) {} }";

PacEnvironment endless_environment(std::atomic<bool>& looping) {
    PacEnvironment environment = quiet_environment();
    environment.limits.budget = std::chrono::minutes(5);
    environment.clock = [&looping] {
        looping = true;
        return PacTime{};
    };
    return environment;
}

// A download that stops ends its script's evaluation at once, however long
// the script may still run, and its helper is gone with it.
TEST(PacLimits, AStoppedEvaluationEndsAtOnceAndLeavesNoHelper) {
    std::atomic<bool> looping{false};
    const PacEnvironment environment = endless_environment(looping);
    const CancellationToken stop;
    std::string answer;
    std::thread asking([&] {
        answer = test::pac_text(pac_find_proxy_blocking(test::pac_script(endless_after_clock),
                                                        test::url_of("http://www.example.com/"),
                                                        environment, stop));
    });
    while (!looping) std::this_thread::yield();
    stop.cancel();
    asking.join();
    EXPECT_EQ(answer, "error: cancelled");
    EXPECT_EQ(helpers_left(), 0);
}

// A script still looping when the program closes must not keep it open,
// nor outlive it.
TEST(PacLimitsDeathTest, TheProgramExitsCleanlyWhileAScriptStillRuns) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    auto exit_while_looping = [] {
        std::atomic<bool> looping{false};
        const PacEnvironment environment = endless_environment(looping);
        std::thread([environment] {
            ask_pac(endless_after_clock, "http://www.example.com/", environment);
        }).detach();
        while (!looping) std::this_thread::yield();
        std::exit(0);
    };
    EXPECT_EXIT(exit_while_looping(), ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace harvel::engine
