#include "ui/dialogs/native/extents_reading.h"

#include <gtest/gtest.h>

namespace harvel::ui::dialogs {
namespace {

using namespace std::chrono_literals;
using Seen = host::NativeWindow::Seen;

// A main window that idles reads its frame at the slow pace only; one that
// changed reads it at once and for a while after, in case the window
// manager sets the extents after the change.
TEST(ExtentsReading, ReadAgainOnAChangeForAWhileThenAtTheSlowPace) {
    const Seen placed{.x = 10, .y = 20, .width = 800, .height = 600};
    Seen moved = placed;
    moved.x = 40;
    Seen maximized = placed;
    maximized.maximized = true;
    const MainExtents::Clock::time_point start{};

    struct Step {
        const char* what;
        Seen seen;
        std::chrono::milliseconds at;
        bool due;
    };
    const Step steps[] = {
        {"never read", placed, 0ms, true},
        {"just after the change", placed, 500ms, true},
        {"settled", placed, 2500ms, false},
        {"still idle", placed, 9000ms, false},
        {"the slow pace", placed, 10500ms, true},
        {"idle again", placed, 11000ms, false},
        {"moved", moved, 12000ms, true},
        {"settling after the move", moved, 13000ms, true},
        {"settled after the move", moved, 14500ms, false},
        {"maximized", maximized, 15000ms, true},
    };
    MainExtents kept;
    for (const Step& step : steps) {
        const auto now = start + step.at;
        const bool due = kept.due(step.seen, now);
        EXPECT_EQ(due, step.due) << step.what;
        if (due) kept.read(FrameExtents{1, 2, 3, 4}, now);
    }
    EXPECT_EQ(kept.extents, (FrameExtents{1, 2, 3, 4}));
}

}  // namespace
}  // namespace harvel::ui::dialogs
