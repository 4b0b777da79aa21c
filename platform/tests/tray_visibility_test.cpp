// Whether the tray icon can be seen, from the watch's latest finding on a
// stepped clock: a fresh sighting is visible, a stale one unsettled, no
// taskbar hidden (for good once the watch has ended), a missing icon
// unsettled until 10 s have passed; and the test switch, read at every
// call, decides alone while it is set.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <optional>

#include "platform/tray/tray.h"

namespace harvel::platform::tray {
namespace {

using namespace std::chrono_literals;

constexpr auto visible = TrayVisibility::Visible;
constexpr auto unsettled = TrayVisibility::Unsettled;
constexpr auto hidden = TrayVisibility::Hidden;

const WatchClock::time_point at{};
const TrayProbe found{ProbeStatus::Found, true};
const TrayProbe no_taskbar{ProbeStatus::NoTaskbar, false};
const TrayProbe not_found{ProbeStatus::NotFound, false};
const TrayProbe no_answer{ProbeStatus::NoAnswer, false};

TEST(tray_visibility, FollowsTheLatestFindingAndItsAge) {
    ::unsetenv("QRV_TEST_TRAY_VISIBLE");
    struct Case {
        const char* name;
        std::optional<TrayFinding> finding;
        WatchClock::duration later;
        TrayVisibility expected;
    };
    const Case cases[] = {
        {"nothing found yet", std::nullopt, 0s, unsettled},
        {"found, 5 s old", TrayFinding{at, std::nullopt, found}, 5s, visible},
        {"found, 6 s old", TrayFinding{at, std::nullopt, found}, 6s, unsettled},
        {"found, not placed", TrayFinding{at, std::nullopt, {ProbeStatus::Found, false}}, 1s, visible},
        {"no taskbar", TrayFinding{at, at, no_taskbar}, 1s, hidden},
        {"no taskbar, stale", TrayFinding{at, at, no_taskbar}, 6s, unsettled},
        {"no taskbar, the watch's last, old", TrayFinding{at, at, no_taskbar, true}, 1h, hidden},
        {"not listed", TrayFinding{at, at, not_found}, 1s, unsettled},
        {"not listed for 10 s", TrayFinding{at + 9s, at, not_found}, 10s, hidden},
        {"no answer", TrayFinding{at, std::nullopt, no_answer}, 1s, unsettled},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(tray_visibility(c.finding, at + c.later), c.expected);
    }
}

TEST(tray_visibility, TheTestSwitchDecidesWhateverWasFound) {
    const std::optional<TrayFinding> findings[] = {std::nullopt, TrayFinding{at, std::nullopt, found},
                                                   TrayFinding{at, at, no_taskbar, true}};
    struct Case {
        const char* value;
        TrayVisibility expected;
    };
    const Case cases[] = {{"1", visible}, {"0", hidden}, {"yes", hidden}, {"", hidden}};
    for (const Case& c : cases) {
        ::setenv("QRV_TEST_TRAY_VISIBLE", c.value, 1);
        EXPECT_EQ(tray_visible_override(), c.expected) << c.value;
        for (const auto& finding : findings) EXPECT_EQ(tray_visibility(finding, at + 1s), c.expected) << c.value;
    }
    ::unsetenv("QRV_TEST_TRAY_VISIBLE");
    EXPECT_EQ(tray_visible_override(), std::nullopt) << "read again at every call";
    EXPECT_EQ(tray_visibility(TrayFinding{at, at, no_taskbar, true}, at), hidden);
}

}  // namespace
}  // namespace harvel::platform::tray
