// The wheel in lines: notches times the system's lines (or a screen at a
// time), nothing with Ctrl or Shift held, "wheel-taken" only when lines
// were used, and the fractions lists carry to the next frame.

#include <gtest/gtest.h>

#include "scroll_support.h"
#include "ui/scroll/wheel/wheel_steps.h"

namespace harvel::ui::scroll {
namespace {

using namespace testing;

TEST(WheelSum, NotchesTurnIntoLinesTowardsTheEnd) {
    struct Case {
        const char* what;
        std::vector<host::WindowEvent> events;
        WheelSetting setting;
        float lines;
    };
    // A notch down has y = −1 and counts as positive lines, towards the end: 1 × 3 = 3. An empty
    // setting means a screen at a time and takes the 10 visible lines passed in below, whereas a
    // setting of 0 is a real value and moves nothing.
    const Case cases[] = {
        {"a notch down: three lines on", {notch(-1)}, 3, 3},
        {"a notch up: three lines back", {notch(1)}, 3, -3},
        {"two notches in one frame add up", {notch(-1), notch(-1)}, 3, 6},
        {"one screen at a time: the visible lines", {notch(-1)}, WheelSetting{}, 10},
        {"Ctrl held: nothing", {notch(-1, ctrl)}, 3, 0},
        {"Shift held: nothing", {notch(-1, shift)}, 3, 0},
        {"a setting of no lines: nothing", {notch(-1)}, 0, 0},
        {"no wheel at all", {press(Key::ArrowDown)}, 3, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(wheel_sum(c.events, c.setting, 10), c.lines);
    }
}

TEST(WheelRest, FractionsAreCarriedToTheNextFrame) {
    WholeLines lines{};
    // Adding 0.4 each time gives 0.4, 0.8 and 1.2, so the third frame yields one whole line and
    // keeps 0.2. The rest must be passed back in, or slow scrolling would never add up to a line.
    const std::int64_t expected[] = {0, 0, 1};
    for (std::int64_t whole : expected) {
        lines = carry_lines(lines.rest, 0.4f);
        EXPECT_EQ(lines.whole, whole);
    }
    EXPECT_NEAR(lines.rest, 0.2f, 1e-5);
    // Negative amounts are cut towards zero: −0.5 stays as the rest, where rounding down would
    // already move a line back.
    const WholeLines back = carry_lines(0, -0.5f);
    EXPECT_EQ(back.whole, 0);
    EXPECT_EQ(back.rest, -0.5f);
    // Neither NaN nor 1e30 has a defined conversion to a 64-bit integer in C++, so these have to
    // be dealt with before the cast: the first counts as no lines, the second as the largest
    // value.
    EXPECT_EQ(carry_lines(0, std::numeric_limits<float>::quiet_NaN()).whole, 0);
    EXPECT_EQ(carry_lines(0, 1e30f).whole, std::numeric_limits<std::int64_t>::max());
}

class Wheel : public ScrollTest {};

TEST_F(Wheel, UsedLinesMarkTheFrameAsTaken) {
    HeadlessWindow window(200, 200);
    struct Case {
        const char* what;
        host::WheelEvent event;
        float lines;
        bool taken;
    };
    const Case cases[] = {{"a plain notch", notch(-1), 3, true}, {"a notch with Ctrl", notch(-1, ctrl), 0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        window.push(c.event);
        frame(window, [&](WidgetUi& ui) {
            // The mark lasts for one frame. The second case starts in the same window right after
            // a frame that used its notch, and must find the wheel free again.
            EXPECT_FALSE(wheel_taken(ui));
            EXPECT_EQ(winui::wheel_lines(ui, 14, 10), c.lines);
            EXPECT_EQ(wheel_taken(ui), c.taken);
        });
    }
    frame(window, [&](WidgetUi& ui) { EXPECT_FALSE(wheel_taken(ui)) << "a later frame finds the wheel free"; });
}

}  // namespace
}  // namespace harvel::ui::scroll
