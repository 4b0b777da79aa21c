// The window frames' decisions without a display: outer sizes, where a
// press on a drawn caption lands and what it does, double clicks, the
// dock's progress record, the monitor of a point and the covered test.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "platform/frames/caption_hit.h"
#include "platform/frames/caption_press.h"
#include "platform/frames/outer_size.h"
#include "platform/frames/screen_rects.h"
#include "platform/frames/taskbar_progress.h"

namespace harvel::platform::win32 {
namespace {

TEST(WindowFrames, OuterSizeRoundsHalfAwayFromZeroAndSaturates) {
    struct Case {
        float points;
        double scale;
        std::int32_t pixels;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Halves go away from zero, so 2.5 gives 3, where rounding to even would give 2, and -0.5
    // gives -1. Products outside 32 bits stop at the nearest limit, and a NaN in either factor
    // gives 0.
    const Case cases[] = {
        {400, 1.5, 600},         {300, 1.5, 450},   {0.5F, 1, 1},  {-0.5F, 1, -1}, {2.5F, 1, 3},
        {nan, 1.5, 0},           {1e10F, 1, 2147483647},          {-1e10F, 1, -2147483648},
        {100, std::nan(""), 0},
    };
    for (const Case& c : cases) EXPECT_EQ(scaled_pixels(c.points, c.scale), c.pixels) << c.points << " × " << c.scale;
    EXPECT_EQ(outer_size({.width = 400, .height = 300}, 1.5), (PixelSize{600, 450}));
}

// A 200 × 100 window: caption band 30 high, icon at 4…24, a menu title at
// 40…80 and the maximise button at 150…170, edges 4 pixels wide.
CaptionLayout sample_layout() {
    // max_button is an index into interactive: 1 picks the rectangle at 150…170. Every other entry
    // of that list answers as plain client area.
    return {.interactive = {{40, 0, 80, 30}, {150, 0, 170, 30}},
            .max_button = 1,
            .system_icon = {4, 4, 24, 24},
            .caption_height = 30};
}

TEST(WindowFrames, HitTestTable) {
    const CaptionLayout layout = sample_layout();
    // With an edge of 4 the strips are x 0…3 and 196…199, y 0…3 and 96…99. A point in two strips
    // is a corner: (197, 96) is bottom_right, while (195, 95) is in neither.
    const FrameGeometry sizable{.width = 200, .height = 100, .edge = 4, .resizable = true, .maximised = false};
    FrameGeometry maximised = sizable;
    maximised.maximised = true;
    const FrameGeometry fixed{.width = 200, .height = 100, .edge = 4, .resizable = false, .maximised = false};
    struct Case {
        std::int32_t x, y;
        const FrameGeometry* geometry;
        HitCode hit;
    };
    // Edges win over the caption band: (100, 0) lies in both and answers top on the sizable
    // window, but caption once maximised takes the edges away.
    const Case cases[] = {
        {100, 10, &sizable, HitCode::caption},       // the band between controls
        {60, 10, &sizable, HitCode::client},         // a menu title
        {10, 10, &sizable, HitCode::system_menu},    // the icon
        {24, 10, &sizable, HitCode::caption},        // right of the icon: half-open
        {160, 10, &sizable, HitCode::max_button},
        {160, 10, &fixed, HitCode::client},          // no maximise on a fixed window
        {100, 30, &sizable, HitCode::client},        // just below the band
        {100, 50, &sizable, HitCode::client},
        {0, 50, &sizable, HitCode::left},
        {199, 50, &sizable, HitCode::right},
        {100, 0, &sizable, HitCode::top},
        {100, 99, &sizable, HitCode::bottom},
        {1, 1, &sizable, HitCode::top_left},
        {198, 2, &sizable, HitCode::top_right},
        {2, 97, &sizable, HitCode::bottom_left},
        {197, 96, &sizable, HitCode::bottom_right},
        {195, 95, &sizable, HitCode::client},        // just inside the edges
        {199, 99, &maximised, HitCode::client},      // no edges while maximised
        {100, 0, &maximised, HitCode::caption},
        {199, 99, &fixed, HitCode::client},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(frame_hit_test(c.x, c.y, &layout, *c.geometry), c.hit) << c.x << "," << c.y;
    }
    // Without a layout there is no band, so a point that was caption above is client here.
    EXPECT_EQ(frame_hit_test(100, 10, nullptr, sizable), HitCode::client);
    CaptionLayout stale = layout;
    stale.max_button = 7;  // an index past the list names no button
    // The point still lies in an interactive rectangle, so the answer is client and not caption,
    // and a press there does not move the window.
    EXPECT_EQ(frame_hit_test(160, 10, &stale, sizable), HitCode::client);
}

TEST(WindowFrames, PressOutcomes) {
    struct Case {
        HitCode hit;
        PressButton button;
        bool double_click;
        PressAction action;
        std::optional<long> direction;
    };
    // Only move and resize carry a direction; the other actions have none. The numbers run
    // clockwise round the window from 0 at the top left, through 4 at the bottom right and 5 at
    // the bottom, to 7 at the left; 8 is the move. A double click changes what the caption and the
    // icon do, but an edge still resizes.
    const Case cases[] = {
        {HitCode::caption, PressButton::primary, false, PressAction::move, 8},
        {HitCode::caption, PressButton::primary, true, PressAction::toggle_maximise, std::nullopt},
        {HitCode::system_menu, PressButton::primary, false, PressAction::window_menu, std::nullopt},
        {HitCode::system_menu, PressButton::primary, true, PressAction::close, std::nullopt},
        {HitCode::caption, PressButton::secondary, false, PressAction::window_menu, std::nullopt},
        {HitCode::system_menu, PressButton::secondary, false, PressAction::window_menu, std::nullopt},
        {HitCode::client, PressButton::secondary, false, PressAction::none, std::nullopt},
        {HitCode::client, PressButton::primary, true, PressAction::none, std::nullopt},
        {HitCode::max_button, PressButton::primary, false, PressAction::none, std::nullopt},
        {HitCode::caption, PressButton::other, false, PressAction::none, std::nullopt},
        {HitCode::bottom_right, PressButton::primary, false, PressAction::resize, 4},
        {HitCode::top_left, PressButton::primary, false, PressAction::resize, 0},
        {HitCode::left, PressButton::primary, true, PressAction::resize, 7},
        {HitCode::bottom, PressButton::primary, false, PressAction::resize, 5},
    };
    for (const Case& c : cases) {
        const PressOutcome outcome = caption_press(c.hit, c.button, c.double_click);
        EXPECT_EQ(outcome.action, c.action) << static_cast<int>(c.hit);
        EXPECT_EQ(moveresize_direction(outcome), c.direction) << static_cast<int>(c.hit);
    }
}

TEST(WindowFrames, DoubleClickPairsTwoNearPressesOnOneTarget) {
    using namespace std::chrono_literals;
    // An hour past the clock's zero, so a first press cannot pair with a time_point that was never
    // set.
    const auto t = DoubleClickWatch::Clock::time_point{} + 1h;
    DoubleClickWatch watch;
    EXPECT_FALSE(watch.press(t, 10, 10, HitCode::caption));
    // 300 ms later and 2 pixels across, 1 up: near enough in time and place to pair.
    EXPECT_TRUE(watch.press(t + 300ms, 12, 9, HitCode::caption));
    EXPECT_FALSE(watch.press(t + 400ms, 12, 9, HitCode::caption));  // a third press starts again

    DoubleClickWatch slow;
    slow.press(t, 10, 10, HitCode::caption);
    // Place and target are the same, so only the 501 ms can refuse the pair.
    EXPECT_FALSE(slow.press(t + 501ms, 10, 10, HitCode::caption));

    DoubleClickWatch far;
    far.press(t, 10, 10, HitCode::caption);
    // Well within the time, but 10 pixels away.
    EXPECT_FALSE(far.press(t + 100ms, 20, 10, HitCode::caption));

    DoubleClickWatch elsewhere;
    elsewhere.press(t, 10, 10, HitCode::caption);
    // The target has to match because a double click means different things: a caption press
    // followed by one on the icon must not close the window.
    EXPECT_FALSE(elsewhere.press(t + 100ms, 10, 10, HitCode::system_menu));
}

TEST(WindowFrames, ProgressThousandths) {
    struct Case {
        double fraction;
        std::uint32_t value;
    };
    // The fraction times 1000, rounded with halves up: 0.0004 gives 0.4 and so 0, 0.0005 gives 0.5
    // and so 1. Values past either end are held to 0…1000, and NaN counts as 0.
    const Case cases[] = {{0.0004, 0}, {0.0005, 1}, {0.5, 500}, {1.7, 1000}, {-3, 0}, {std::nan(""), 0}, {1, 1000}};
    for (const Case& c : cases) EXPECT_EQ(progress_thousandths(c.fraction), c.value) << c.fraction;
}

// One call of the sender as it was made; the defaulted comparison lets whole lists be compared, so
// the number and order of sends are checked too.
struct Sent {
    TaskbarProgress::Window window;
    bool shown;
    std::uint32_t value;
    bool operator==(const Sent&) const = default;
};

TEST(WindowFrames, ProgressSendsOnlyChanges) {
    std::vector<Sent> sent;
    bool works = true;
    // The sender's return value tells whether the send worked. The lambda holds `works` by
    // reference, so the test can make sends fail and recover midway.
    TaskbarProgress progress([&](TaskbarProgress::Window w, bool shown, std::uint32_t value) {
        sent.push_back({w, shown, value});
        return works;
    });
    progress.set(1, 0.5);  // no window yet: nothing
    EXPECT_TRUE(sent.empty());
    progress.set_window(7);
    // Seven calls, four sends: 0, then 1, which the second 0.0005 and 0.00051 only repeat, then
    // 1000, then 0 for -3, which NaN repeats. What is compared is the rounded value, not the
    // fraction.
    for (double f : {0.0004, 0.0005, 0.0005, 0.00051, 1.7, -3.0, std::nan("")}) progress.set(1, f);
    EXPECT_EQ(sent, (std::vector<Sent>{{7, true, 0}, {7, true, 1}, {7, true, 1000}, {7, true, 0}}));
    sent.clear();
    progress.set(0, 0);
    // While the progress is off its fraction counts for nothing, so 0.9 sends no second record.
    progress.set(0, 0.9);
    EXPECT_EQ(sent, (std::vector<Sent>{{7, false, 0}}));

    // A failed send is tried again on the next call.
    sent.clear();
    works = false;
    progress.set(1, 0.25);
    works = true;
    progress.set(1, 0.25);
    progress.set(1, 0.25);
    // Three calls, two sends: the failed one is not remembered as sent, so the second call repeats
    // it, and the third finds nothing changed.
    EXPECT_EQ(sent, (std::vector<Sent>{{7, true, 250}, {7, true, 250}}));

    // Another window: the old one's progress goes off, the new one's is sent.
    sent.clear();
    progress.set_window(9);
    progress.set(1, 0.25);
    EXPECT_EQ(sent, (std::vector<Sent>{{7, false, 0}, {9, true, 250}}));
    sent.clear();
    progress.set(0, 0);
    progress.set_window(11);  // already off: nothing to take away
    EXPECT_EQ(sent, (std::vector<Sent>{{9, false, 0}}));
}

TEST(WindowFrames, MonitorOfAPointElseTheNearest) {
    // The rectangles are left, top, right, bottom, with right and bottom outside: x 1599 is the
    // first monitor's last column and 1600 the second's first.
    const std::vector<ScreenRect> monitors{{0, 0, 1600, 1000}, {1600, 0, 2880, 1024}};
    EXPECT_EQ(monitor_at(10, 10, monitors), 0U);
    EXPECT_EQ(monitor_at(1600, 10, monitors), 1U);  // left edge belongs to it
    EXPECT_EQ(monitor_at(1599, 999, monitors), 0U);
    EXPECT_EQ(monitor_at(2000, 1010, monitors), 1U);  // below the second, nearest to it
    // On no monitor at all; the first is 50 pixels away, the second 1650.
    EXPECT_EQ(monitor_at(-50, 500, monitors), 0U);
    // With no monitors there is no nearest one, and the answer is nullopt rather than index 0.
    EXPECT_EQ(monitor_at(0, 0, {}), std::nullopt);
}

TEST(WindowFrames, CoveredCountsOnlyOverlappingWindowsNotSkipped) {
    const ScreenRect main{100, 100, 500, 400};
    // In these cases 1 means nothing overlaps, 0 that some window does, and 2 that the window's
    // own rectangle is empty.
    EXPECT_EQ(covered_by(main, {}), 1);
    const std::vector<WindowAbove> beside{{.rect = {500, 100, 700, 400}, .skipped = false}};  // touches only
    EXPECT_EQ(covered_by(main, beside), 1);
    // The overlap is the single pixel at (499, 399), and that is enough.
    const std::vector<WindowAbove> over{{.rect = {499, 399, 700, 600}, .skipped = false}};
    EXPECT_EQ(covered_by(main, over), 0);
    const std::vector<WindowAbove> skipped{{.rect = {200, 200, 300, 300}, .skipped = true}};
    EXPECT_EQ(covered_by(main, skipped), 1);
    // Left and right are both 100, so there is no area that could be covered or free.
    EXPECT_EQ(covered_by({100, 100, 100, 400}, over), 2);
}

}  // namespace
}  // namespace harvel::platform::win32
