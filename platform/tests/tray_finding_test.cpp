// Whether the desktop has gone without our tray icon, from the watch's
// latest finding: a fresh finding of no taskbar says so at once, a stale
// one says nothing, and the last finding of a watch that ended without a
// session bus says so for good.

#include <gtest/gtest.h>

#include <chrono>
#include <optional>

#include "platform/tray/tray.h"

namespace harvel::platform::tray {
namespace {

using namespace std::chrono_literals;

TEST(TrayFinding, TellsWhenTheIconIsGone) {
    const WatchClock::time_point at{};
    struct Case {
        const char* name;
        std::optional<TrayFinding> finding;
        WatchClock::duration later;
        bool gone;
    };
    const TrayProbe no_taskbar{ProbeStatus::NoTaskbar, false};
    const TrayProbe not_found{ProbeStatus::NotFound, false};
    const TrayProbe found{ProbeStatus::Found, true};
    const Case cases[] = {
        {"nothing found yet", std::nullopt, 0s, false},
        {"no taskbar, fresh", TrayFinding{at, at, no_taskbar}, 1s, true},
        {"no taskbar, stale", TrayFinding{at, at, no_taskbar}, 6s, false},
        {"no session bus: the last finding", TrayFinding{at, at, no_taskbar, true}, 1h, true},
        {"listed", TrayFinding{at, std::nullopt, found}, 1s, false},
        {"not listed for 3 s", TrayFinding{at + 3s, at, not_found}, 4s, false},
        {"not listed for 10 s", TrayFinding{at + 10s, at, not_found}, 11s, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(icon_gone_of(c.finding, at + c.later, false), c.gone);
    }
    EXPECT_FALSE(icon_gone_of(TrayFinding{at, at, no_taskbar, true}, at, true)) << "a test's visible icon stays";
}

}  // namespace
}  // namespace harvel::platform::tray
