// The wake alarm in a probe process: without CAP_WAKE_ALARM the answer is
// NeedsAdmin; with it and an RTC alarm, a wake 2 s ahead is armed in the
// kernel and its going off is logged.

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>

#include "testing/child_process.h"
#include "testing/temp_folder.h"

namespace harvel::platform {
namespace {

using namespace std::chrono_literals;

struct ProbeRun {
    std::optional<int> exit;
    std::string output;
};

ProbeRun run(std::vector<std::string> args) {
    harvel::testing::TempFolder temp;
    const auto output = temp.path() / "probe.out";
    auto child = harvel::testing::ChildProcess::spawn(std::move(args), output);
    if (!child) return {std::nullopt, child.error()};
    const auto exit = child->wait_for_exit(60s);
    return {exit, harvel::testing::read_file(output)};
}

TEST(WakeAlarm, WithoutTheCapabilityItNeedsAnAdministrator) {
    const auto setpriv = harvel::testing::find_program("setpriv");
    if (!setpriv || ::geteuid() != 0) GTEST_SKIP() << "dropping a capability needs root and setpriv";
    const ProbeRun probe =
        run({setpriv->string(), "--bounding-set", "-wake_alarm", HARVEL_WAKE_PROBE, "availability"});
    ASSERT_EQ(probe.exit, 0) << probe.output;
    EXPECT_EQ(probe.output, "needs-admin\n");
}

TEST(WakeAlarm, AWakeTwoSecondsAheadIsArmedAndGoesOff) {
    if (!std::filesystem::exists("/sys/class/rtc/rtc0/wakealarm"))
        GTEST_SKIP() << "no real-time clock alarm here (/sys/class/rtc/rtc0/wakealarm is missing)";
    const ProbeRun allowed = run({HARVEL_WAKE_PROBE, "availability"});
    if (allowed.output != "allowed\n") GTEST_SKIP() << "this process may not set wake alarms: " << allowed.output;
    const ProbeRun probe = run({HARVEL_WAKE_PROBE, "arm"});
    ASSERT_EQ(probe.exit, 0) << probe.output;
    EXPECT_NE(probe.output.find("armed 0\n"), std::string::npos) << probe.output;
    EXPECT_NE(probe.output.find("wake: the wake timer went off (queue probe)"), std::string::npos) << probe.output;
}

}  // namespace
}  // namespace harvel::platform
