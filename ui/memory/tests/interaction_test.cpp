// Interaction areas decided on the previous pass's areas: the top layer
// and the last registered win the pointer, a click is a press and release
// on one area, a double-click comes within 0.4 s and 5 points, and a
// reader's click request counts as a click in the next pass.

#include <gtest/gtest.h>

#include "memory_support.h"
#include "ui/memory/access/access_bridge.h"
#include "ui/memory/input/pointer_queries.h"
#include "ui/memory/interaction/interact.h"
#include "ui/memory/interaction/reveal.h"

namespace harvel::ui::memory {
namespace {

using namespace testing;
using namespace std::chrono_literals;

class Interaction : public MemoryTest {
protected:
    const UiId back = root_id("back");
    const UiId front = root_id("front");
    const UiId popup = root_id("popup");
    Response back_seen, front_seen, popup_seen;

    // Two overlapping body areas, and a popup area drawn before them.
    void areas(WidgetUi& ui) {
        popup_seen = interact(ui, popup, {150, 0, 200, 50}, Sense::click, Layer::popup);
        back_seen = interact(ui, back, {0, 0, 100, 100}, Sense::click);
        front_seen = interact(ui, front, {50, 0, 160, 50}, Sense::click);
    }
    void run(ui::testing::HeadlessWindow& window) { frame(window, [&](WidgetUi& ui) { areas(ui); }); }
};

TEST_F(Interaction, TheTopLayerThenTheLastRegisteredTakesThePointer) {
    ui::testing::HeadlessWindow window(300, 200);
    window.push(move_to(70, 20));
    run(window);
    EXPECT_FALSE(back_seen.hovered) << "no areas before the first pass";
    run(window);
    EXPECT_TRUE(front_seen.hovered);
    EXPECT_FALSE(back_seen.hovered);
    window.push(move_to(155, 20));
    run(window);
    EXPECT_TRUE(popup_seen.hovered);
    EXPECT_FALSE(front_seen.hovered);
    window.push(move_to(20, 80));
    run(window);
    EXPECT_TRUE(back_seen.hovered);
    window.push(host::PointerLeft{});
    run(window);
    EXPECT_FALSE(back_seen.hovered);
}

TEST_F(Interaction, AClickIsAPressAndReleaseOnOneArea) {
    ui::testing::HeadlessWindow window(300, 200);
    run(window);
    window.push(move_to(20, 80));
    window.push(button(true));
    run(window);
    EXPECT_TRUE(back_seen.pressed);
    EXPECT_TRUE(back_seen.held);
    EXPECT_FALSE(back_seen.clicked);
    window.push(button(false));
    run(window);
    EXPECT_TRUE(back_seen.clicked);
    EXPECT_FALSE(back_seen.held);

    // Pressed on one area, released on another: no click.
    window.push(button(true));
    window.push(move_to(70, 20));
    window.push(button(false));
    run(window);
    EXPECT_FALSE(back_seen.clicked);
    EXPECT_FALSE(front_seen.clicked);
}

TEST_F(Interaction, DoubleClicksComeWithinTimeAndDistance) {
    struct Case {
        std::chrono::milliseconds gap;
        float moved;
        bool double_click;
    };
    for (const Case& c : {Case{300ms, 3, true}, Case{500ms, 0, false}, Case{300ms, 6, false}}) {
        SetUp();
        ui::testing::HeadlessWindow window(300, 200);
        run(window);
        window.push(move_to(20, 80));
        window.push(button(true));
        window.push(button(false));
        run(window);
        window.advance(c.gap);
        window.push(move_to(20 + c.moved, 80));
        window.push(button(true));
        window.push(button(false));
        frame(window, [&](WidgetUi& ui) { areas(ui); });
        EXPECT_EQ(back_seen.double_clicked, c.double_click) << c.gap.count() << " ms, " << c.moved << " points";
        EXPECT_TRUE(back_seen.clicked);
    }
}

TEST_F(Interaction, AReadersClickCountsInTheNextPass) {
    ui::testing::HeadlessWindow window(300, 200);
    std::uint64_t key = 0;
    frame(window, [&](WidgetUi& ui) {
        areas(ui);
        key = ui.window_key();
    });
    ui_access::queue_request(key, AccessRequest{.id = front, .action = AccessAction::click, .text = std::nullopt});
    run(window);
    EXPECT_TRUE(front_seen.clicked);
    run(window);
    EXPECT_FALSE(front_seen.clicked);
}

TEST_F(Interaction, ButtonsHeldAndReleased) {
    ui::testing::HeadlessWindow window(300, 200);
    bool down = false, released = false, secondary = false;
    const auto look = [&] {
        frame(window, [&](WidgetUi& ui) {
            areas(ui);
            down = ui_input::primary_down(ui);
            released = ui_input::primary_released(ui);
            secondary = ui_input::secondary_click_inside(ui, {0, 0, 100, 100}).has_value();
        });
    };
    window.push(move_to(10, 10));
    window.push(button(true));
    look();
    EXPECT_TRUE(down);
    look();
    EXPECT_TRUE(down) << "still held in the next frame";
    window.push(button(false));
    look();
    EXPECT_FALSE(down);
    EXPECT_TRUE(released);
    window.push(button(true, host::PointerButton::Secondary));
    window.push(button(false, host::PointerButton::Secondary));
    look();
    EXPECT_TRUE(secondary);
}

TEST_F(Interaction, ThePointerTakesTheShapeOfTheAreaUnderIt) {
    ui::testing::HeadlessWindow window(300, 200);
    const auto shape_after = [&] {
        return window.frame(memory_body(nullptr, [&](WidgetUi& ui) {
                                 areas(ui);
                                 pointer_shape_over(ui, front_seen, host::PointerShape::text);
                             }))
            .pointer_shape;
    };
    shape_after();
    window.push(move_to(70, 20));
    EXPECT_EQ(shape_after(), host::PointerShape::text);
    window.push(move_to(20, 80));
    EXPECT_EQ(shape_after(), host::PointerShape::arrow);
}

// Scroll panes: the amount that brings a widget into the viewport.
TEST_F(Interaction, RevealDelta) {
    struct Case {
        Rect widget;
        bool rtl;
        Point delta;
    };
    const Rect view{0, 0, 100, 100};
    const Case cases[] = {
        {{10, 10, 50, 50}, false, {0, 0}},
        {{-20, 10, 10, 50}, false, {-24, 0}},       // before the start: 4 points more
        {{80, 90, 120, 130}, false, {24, 34}},      // past the end: end − end + 4
        {{60, 150, 90, 300}, false, {0, 150}},      // taller than the view: its start
        {{-20, 10, 10, 50}, true, {24, 0}},         // right to left: x negated
    };
    for (const Case& c : cases) {
        const Point delta = reveal_delta(c.widget, view, c.rtl);
        EXPECT_EQ(delta.x, c.delta.x);
        EXPECT_EQ(delta.y, c.delta.y);
    }
}

}  // namespace
}  // namespace harvel::ui::memory
