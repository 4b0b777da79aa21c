// One keyboard focus across windows: Tab and Shift+Tab walk a window's
// focusable areas in registration order and wrap, requests act in the next
// pass, a widget can keep the arrows, keys reach only the window the
// system focused, and the focus stays while its window is inactive.

#include <gtest/gtest.h>

#include "memory_support.h"
#include "ui/memory/input/key_queries.h"
#include "ui/memory/interaction/focus.h"
#include "ui/memory/interaction/interact.h"

namespace harvel::ui::memory {
namespace {

using namespace testing;

class Focus : public MemoryTest {
protected:
    const UiId a = root_id("a");
    const UiId b = root_id("b");
    const UiId c = root_id("c");
    const UiId label_tip = root_id("tip");

    // Three focusable areas in a row, and a hover-only one among them.
    void three_areas(WidgetUi& ui) {
        interact(ui, a, {10, 10, 60, 30}, Sense::click_focus);
        interact(ui, label_tip, {10, 40, 60, 60}, Sense::hover);
        interact(ui, b, {70, 10, 120, 30}, Sense::click_focus);
        interact(ui, c, {130, 10, 180, 30}, Sense::click_focus);
    }
    void run(ui::testing::HeadlessWindow& window) { frame(window, [&](WidgetUi& ui) { three_areas(ui); }); }
};

TEST_F(Focus, TabWalksTheAreasInOrderAndShiftTabGoesBack) {
    ui::testing::HeadlessWindow window(300, 100);
    run(window);
    EXPECT_TRUE(ui_memory::nothing_focused());
    std::vector<UiId> walked;
    for (int i = 0; i < 4; ++i) {
        window.push(press(Key::Tab));
        run(window);  // the move is made at the end of this pass
        run(window);
        walked.push_back(ui_memory::focused_id().value_or(0));
    }
    EXPECT_EQ(walked, (std::vector<UiId>{a, b, c, a}));
    window.push(press(Key::Tab, shift));
    run(window);
    EXPECT_EQ(ui_memory::focused_id(), a) << "the move acts in the next pass";
    run(window);
    EXPECT_EQ(ui_memory::focused_id(), c);
    // Ctrl+Tab switches tab pages, never the focus.
    window.push(press(Key::Tab, ctrl));
    run(window);
    run(window);
    EXPECT_EQ(ui_memory::focused_id(), c);
}

// A pass the body discards runs again with the same input and the same
// focus: its Tab moves the focus once, its press is one press (not a
// double-click), and what the rerun asks is what counts.
TEST_F(Focus, ARerunPassReadsTheFrameOnce) {
    ui::testing::HeadlessWindow window(300, 100);
    frame(window, [&](WidgetUi& ui) { ui_memory::request_focus(ui, a); });
    run(window);
    window.push(press(Key::Tab));
    window.push(move_to(20, 50));
    window.push(button(true));
    int passes = 0;
    bool double_clicked = false;
    std::vector<bool> a_focused;
    window.frame(memory_body(nullptr, [&](WidgetUi& ui) {
        ++passes;
        three_areas(ui);
        double_clicked = interact(ui, root_id("below"), {0, 40, 300, 60}, Sense::click).double_clicked || double_clicked;
        a_focused.push_back(ui_memory::has_focus(a));
        if (passes == 1) ui.host().discard_pass();
    }));
    EXPECT_EQ(passes, 2);
    EXPECT_FALSE(double_clicked);
    EXPECT_EQ(a_focused, (std::vector<bool>{true, true})) << "both passes see the frame's focus";
    window.push(button(false));
    run(window);
    EXPECT_EQ(ui_memory::focused_id(), b) << "one Tab, one step";
}

TEST_F(Focus, AWidgetThatTakesTabKeepsTheFocus) {
    ui::testing::HeadlessWindow window(300, 100);
    frame(window, [&](WidgetUi& ui) { ui_memory::request_focus(ui, b); });
    window.push(press(Key::Tab));
    frame(window, [&](WidgetUi& ui) {
        three_areas(ui);
        ui_input::tab_backwards_in(ui.input());  // the main window's own use of Tab
    });
    run(window);
    EXPECT_EQ(ui_memory::focused_id(), b);
}

TEST_F(Focus, RequestsActInTheNextPassAndReportGainAndLoss) {
    ui::testing::HeadlessWindow window(300, 100);
    Response seen;
    frame(window, [&](WidgetUi& ui) {
        ui_memory::request_focus(ui, b);
        seen = interact(ui, b, {70, 10, 120, 30}, Sense::click_focus);
    });
    EXPECT_FALSE(seen.focused);
    frame(window, [&](WidgetUi& ui) { seen = interact(ui, b, {70, 10, 120, 30}, Sense::click_focus); });
    EXPECT_TRUE(seen.focused);
    EXPECT_TRUE(seen.gained_focus);
    frame(window, [&](WidgetUi& ui) { seen = interact(ui, b, {70, 10, 120, 30}, Sense::click_focus); });
    EXPECT_FALSE(seen.gained_focus);

    window.push(press(Key::Escape));
    run(window);
    frame(window, [&](WidgetUi& ui) { seen = interact(ui, b, {70, 10, 120, 30}, Sense::click_focus); });
    EXPECT_TRUE(ui_memory::nothing_focused());
    EXPECT_TRUE(seen.lost_focus);
    frame(window, [&](WidgetUi& ui) { seen = interact(ui, b, {70, 10, 120, 30}, Sense::click_focus); });
    EXPECT_FALSE(seen.lost_focus) << "lost in one pass only";
}

TEST_F(Focus, LockedArrowsStayWithTheWidget) {
    ui::testing::HeadlessWindow window(300, 100);
    frame(window, [&](WidgetUi& ui) { ui_memory::request_focus(ui, b); });
    const auto pass = [&](bool lock) {
        frame(window, [&](WidgetUi& ui) {
            three_areas(ui);
            if (lock) {
                ui_memory::lock_focus_keys(
                    ui, b, FocusLocks{.horizontal_arrows = true, .vertical_arrows = false, .escape = true});
            }
        });
    };
    pass(false);
    window.push(press(Key::ArrowRight));
    window.push(press(Key::Escape));
    pass(true);
    pass(true);
    EXPECT_EQ(ui_memory::focused_id(), b);
    window.push(press(Key::ArrowDown));
    pass(true);
    pass(true);
    EXPECT_EQ(ui_memory::focused_id(), c) << "vertical arrows were not kept";
    window.push(press(Key::ArrowRight));
    pass(false);
    pass(false);
    EXPECT_EQ(ui_memory::focused_id(), a) << "unlocked, Right moves on and wraps";
}

TEST_F(Focus, APressFocusesAndKeysReachOnlyTheFocusedWindow) {
    ui::testing::HeadlessWindow first(300, 100);
    ui::testing::HeadlessWindow second(300, 100);
    run(first);
    first.push(move_to(80, 20));
    first.push(button(true));
    first.push(button(false));
    run(first);
    run(first);
    EXPECT_EQ(ui_memory::focused_id(), b);

    // The other window is the one in front now: the focus stays on b, and
    // a Tab reaching the first window (which the system no longer focused)
    // is dropped.
    first.set_focused(false);
    first.push(press(Key::Tab));
    bool first_saw_tab = true;
    frame(first, [&](WidgetUi& ui) {
        first_saw_tab = ui_input::key_pressed(ui.input(), Key::Tab);
        three_areas(ui);
    });
    run(first);
    EXPECT_FALSE(first_saw_tab);
    EXPECT_EQ(ui_memory::focused_id(), b);

    // Focus moves across windows by request, one id for all of them.
    frame(second, [&](WidgetUi& ui) { ui_memory::request_focus(ui, root_id("field")); });
    frame(second, [](WidgetUi&) {});
    EXPECT_EQ(ui_memory::focused_id(), root_id("field"));
    EXPECT_FALSE(ui_memory::has_focus(b));
}

}  // namespace
}  // namespace harvel::ui::memory
