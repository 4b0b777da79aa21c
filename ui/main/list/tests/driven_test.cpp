// The list driven through whole frames of the headless window: what a
// click, Shift, Ctrl and a right-click report, the keys once the list has
// the focus, two wheel notches, the marquee and its scroll, the popup's
// closing, and the rows a screen reader sees over 10,000 rows.

#include <gtest/gtest.h>

#include "list_support.h"
#include "ui/memory/access/access_bridge.h"
#include "ui/memory/widget_ui.h"

namespace harvel::ui::list {
namespace {

using namespace testing;
using Kind = SelectionAction::Kind;
using host::Key;
using memory::testing::ctrl;
using memory::testing::no_mods;
using memory::testing::shift;

// Each test sets `rows`, `selection`, `focused` and `view` by hand, draws, and reads `outcome`.
// The list only reports actions and nothing here applies them, so a click on row 4 leaves
// `focused` as it was until the test assigns it.
class Driven : public ListTest {
protected:
    // Worked out anew on each call from the present view and row count. A copy kept in a local
    // goes stale once the rows or the scroll change.
    ListGeometry geometry() const { return list_geometry_of(rect, view, rows.size()); }
    // The window y of a row's middle, less the scroll. Fractions and rows past the last are
    // allowed: 9.5 lands on the border between rows 9 and 10, and 12 in a table of 8 rows lands in
    // the empty area below them.
    float row_y(float row) const {
        const ListGeometry g = geometry();
        return g.body_top() + row * g.row_height + g.row_height / 2 - view.scroll_y;
    }
    // The outcome of the frame a click ends in.
    ListOutcome click_row(float row, host::Modifiers held, host::PointerButton which = host::PointerButton::Primary) {
        // The second that passes first keeps this press from pairing with the previous click as a
        // double click.
        window->advance(std::chrono::seconds(1));
        window->hold(held);
        window->push(memory::testing::move_to(200, row_y(row)));
        window->push(memory::testing::button(true, which));
        draw();
        // The press and the release get a frame each, so the returned outcome is that of the
        // release frame and whatever the press frame reported is overwritten.
        window->push(memory::testing::button(false, which));
        draw();
        window->hold(no_mods);
        return outcome;
    }
    // Presses the key for one frame and leaves the result in `outcome`. The modifiers go both into
    // the held state and into the event, and are let go afterwards so that later frames start
    // without them.
    void key(Key k, host::Modifiers held = {}) {
        window->hold(held);
        window->push(memory::testing::press(k, held));
        draw();
        window->hold(no_mods);
    }
};

TEST_F(Driven, ClicksReportTheirActions) {
    rows = fixture_rows(8);
    // Only row 3 is selected, which is what separates the two secondary clicks below: row 3 keeps
    // the selection and row 5 replaces it. The vector is shorter than the eight rows, and row 5,
    // past its end, counts as unselected.
    selection = {0, 0, 0, 1};
    draw();
    struct Case {
        float row;
        host::Modifiers held;
        host::PointerButton button;
        SelectionAction action;
        ListContextMenu::Kind menu;
    };
    using B = host::PointerButton;
    // Row 12 lies beyond the eight rows. The actions are compared field by field, so the Ctrl
    // click must also carry `ctrl` as true.
    const Case cases[] = {
        {2, no_mods, B::Primary, SelectionAction::on(Kind::select_only, 2, false), ListContextMenu::Kind::none},
        {6, shift, B::Primary, SelectionAction::on(Kind::extend_to, 6, false), ListContextMenu::Kind::none},
        {4, ctrl, B::Primary, SelectionAction::on(Kind::toggle, 4, true), ListContextMenu::Kind::none},
        {12, no_mods, B::Primary, SelectionAction::of(Kind::clear), ListContextMenu::Kind::none},
        {12, ctrl, B::Primary, SelectionAction::of(Kind::none), ListContextMenu::Kind::none},
        {3, no_mods, B::Secondary, SelectionAction::on(Kind::focus_only, 3, false), ListContextMenu::Kind::row},
        {5, no_mods, B::Secondary, SelectionAction::on(Kind::select_only, 5, false), ListContextMenu::Kind::row},
        {12, no_mods, B::Secondary, SelectionAction::of(Kind::clear), ListContextMenu::Kind::empty_area},
    };
    // `selection` is not updated between the cases, so each one starts with row 3 alone selected
    // and their order does not matter.
    for (const Case& c : cases) {
        const ListOutcome got = click_row(c.row, c.held, c.button);
        EXPECT_EQ(got.selection, c.action) << "row " << c.row;
        EXPECT_EQ(got.context_menu.kind, c.menu) << "row " << c.row;
    }
    // A second click within the double-click time opens the row.
    click_row(1, no_mods);
    // Pushed directly rather than through `click_row`, whose one-second advance would make this a
    // separate single click.
    window->push(memory::testing::button(true));
    draw();
    const std::optional<std::size_t> pressed_twice = outcome.double_clicked;
    window->push(memory::testing::button(false));
    draw();
    // The double click may be reported in the press frame or in the release frame. If neither
    // reports it the value is 99, which is no row of this table, and the check fails.
    EXPECT_EQ(pressed_twice.value_or(outcome.double_clicked.value_or(99)), 1u);
}

TEST_F(Driven, KeysReachTheListOnlyOnceItHasTheFocus) {
    rows = fixture_rows(100);
    // The focused row and the keyboard focus are separate: row 4 is marked here, yet the arrow key
    // does nothing until a click gives the list the keyboard.
    focused = 4;
    key(Key::ArrowDown);
    EXPECT_EQ(outcome.selection.kind, Kind::none) << "the list has no focus yet";
    click_row(4, no_mods);
    key(Key::ArrowDown, shift);
    EXPECT_EQ(outcome.selection, SelectionAction::on(Kind::extend_to, 5, false));
    key(Key::End);
    EXPECT_EQ(outcome.selection, SelectionAction::on(Kind::select_only, 99, false));
    // Stands in for the main window applying the End key's action. The next draw must then scroll
    // so that row 99 is the last whole row: if 20 rows fit, the first one shown is 80.
    focused = 99;
    draw();
    EXPECT_EQ(first_row_shown(view, geometry().row_height) + rows_in_view(geometry().body_height(), geometry().row_height),
              100u)
        << "the last row is scrolled into view";
    key(Key::Enter);
    EXPECT_EQ(outcome.enter_row, std::optional<std::size_t>(99));
    key(Key::Enter, memory::testing::alt);
    EXPECT_EQ(outcome.alt_enter_row, std::optional<std::size_t>(99));
    key(Key::Space, ctrl);
    // Unlike a Ctrl click, Space reports its toggle with `ctrl` false, although Ctrl is held.
    EXPECT_EQ(outcome.selection, SelectionAction::on(Kind::toggle, 99, false));
    key(Key::F10, shift);
    EXPECT_EQ(outcome.context_menu.kind, ListContextMenu::Kind::row);
    EXPECT_EQ(outcome.context_menu.row, 99u);
    const ListGeometry g = geometry();
    const auto first = static_cast<float>(first_row_shown(view, g.row_height));
    // The bottom edge of row 99 is the top edge of a row 100, hence 100 less the first row shown.
    EXPECT_FLOAT_EQ(outcome.context_menu.y, g.body_top() + (100 - first) * g.row_height) << "under the row";
    // Without a focused row the menu key asks for the empty area's menu, placed 4 below the body's
    // top.
    focused.reset();
    key(Key::ContextMenu);
    EXPECT_EQ(outcome.context_menu.kind, ListContextMenu::Kind::empty_area);
    EXPECT_FLOAT_EQ(outcome.context_menu.y, geometry().body_top() + 4);
    focused = 99;
    key(Key::A, ctrl);
    EXPECT_EQ(outcome.selection, SelectionAction::of(Kind::select_all));
    // Home would otherwise select row 0, since the list still has the keyboard and a focused row.
    view.keys_blocked = true;
    key(Key::Home);
    EXPECT_EQ(outcome.selection.kind, Kind::none);
}

TEST_F(Driven, TwoWheelNotchesScrollSixRows) {
    rows = fixture_rows(100);
    draw();
    // The pointer is put over the rows and drawn once before the wheel turns.
    window->push(memory::testing::move_to(200, row_y(3)));
    draw();
    window->push(host::WheelEvent{.x = 0, .y = -2, .modifiers = {}});
    draw();
    // A negative y scrolls down, three rows a notch: 2 × 3 = 6.
    EXPECT_FLOAT_EQ(view.scroll_y, 6 * geometry().row_height);
    window->push(host::WheelEvent{.x = 0, .y = -1, .modifiers = shift});
    draw();
    EXPECT_FLOAT_EQ(view.scroll_x, 15) << "Shift and the wheel scroll sideways";
}

TEST_F(Driven, TheMarqueeCoversRowsAndScrollsWhileHeldBelow) {
    for (const host::Modifiers held : {no_mods, ctrl}) {
        fresh();
        rows = fixture_rows(8);
        draw();
        window->hold(held);
        // Row 10 is below the eight rows, because a marquee starts only from a press on the empty
        // area.
        window->push(memory::testing::move_to(200, row_y(10)));
        window->push(memory::testing::button(true));
        draw();
        // Drags upwards half a row per frame, ending at the middle of row 3. The band reaches from
        // there to row 10, and the covered rows stop at 7, the last that exists.
        for (float row = 9.5f; row >= 3; row -= 0.5f) {
            window->push(memory::testing::move_to(200, row_y(row)));
            draw();
        }
        EXPECT_EQ(outcome.selection.kind, Kind::marquee_rows);
        EXPECT_EQ(outcome.selection.rows, (std::vector<std::size_t>{3, 4, 5, 6, 7}));
        EXPECT_EQ(outcome.selection.additive, held.ctrl);
        // The release frame reports the end of the marquee instead of its rows.
        window->push(memory::testing::button(false));
        draw();
        EXPECT_EQ(outcome.selection.kind, Kind::marquee_ended);
        window->hold(no_mods);
    }

    fresh();
    rows = fixture_rows(1000);
    draw();
    const ListGeometry g = geometry();
    // One pixel below the body's top is inside row 0, so the sideways drag that follows begins on
    // a row.
    window->push(memory::testing::move_to(200, g.body_top() + 1));
    window->push(memory::testing::button(true));
    draw();
    window->push(memory::testing::move_to(210, g.body_top() + 1));
    draw();  // nothing under a press on a row starts a marquee
    EXPECT_NE(outcome.selection.kind, Kind::marquee_rows);
    window->push(memory::testing::button(false));
    draw();

    rows = fixture_rows(5);
    draw();
    window->push(memory::testing::move_to(200, row_y(8)));
    window->push(memory::testing::button(true));
    draw();
    window->push(memory::testing::move_to(200, row_y(9)));
    draw();
    ASSERT_EQ(outcome.selection.kind, Kind::marquee_rows);
    // The table grows while the button is held: five rows were needed for an empty area to press
    // on, a thousand give the marquee room to scroll.
    rows = fixture_rows(1000);
    window->push(memory::testing::move_to(200, g.inner_bottom + 40));
    window->advance(std::chrono::milliseconds(500));
    draw();
    // Half a second at 30 rows a second would be 15 rows, but the frame counts as 0.1 s, which
    // gives 3.
    EXPECT_FLOAT_EQ(view.scroll_y, 3 * g.row_height) << "a slow frame scrolls three rows at most";
}

TEST_F(Driven, TheFilterPopupClosesOnEscapeAnOutsidePressOrASidewaysScroll) {
    const auto open = [&] {
        view.popup = {.open = true, .column = 0, .x = 100, .y = 40};
        // The mark has to equal the present offset, or the popup would close at once as if
        // scrolled sideways since it opened.
        view.popup_scroll_mark = view.scroll_x;
        draw();
        ASSERT_TRUE(view.popup.open);
    };
    open();
    key(Key::Escape);
    EXPECT_FALSE(view.popup.open);
    open();
    window->push(memory::testing::move_to(700, 500));
    window->push(memory::testing::button(true));
    draw();
    EXPECT_FALSE(view.popup.open);
    // The release is drawn before reopening, so that the next press is a new one.
    window->push(memory::testing::button(false));
    draw();
    open();
    window->push(memory::testing::move_to(150, 60));  // inside
    window->push(memory::testing::button(true));
    draw();
    EXPECT_TRUE(view.popup.open);
    window->push(memory::testing::button(false));
    draw();
    window->push(memory::testing::move_to(700, 500));
    window->push(host::WheelEvent{.x = 1, .y = 0, .modifiers = {}});
    draw();
    // A second frame lets the popup close after the frame in which the offset moved away from the
    // mark.
    draw();
    EXPECT_FALSE(view.popup.open);
}

TEST_F(Driven, ScreenReadersSeeAtMostThreeHundredRowsAroundTheView) {
    // This setting lives outside the fixture, so the test's last line turns it off again.
    memory::ui_access::set_bridge_active(true);
    rows = fixture_rows(10'000);
    view.scroll_y = 5'000 * geometry().row_height;
    focused = 5'002;
    std::string dump;
    std::size_t row_nodes = 0;
    memory::UiId active = 0;
    std::uint64_t window_key = 0;
    std::optional<std::size_t> set_size;
    // Runs within the draw, while the tree can be reached, and copies what the checks need into
    // locals. The count restarts at zero so that several draws do not add up.
    after = [&](memory::WidgetUi& ui) {
        window_key = ui.window_key();
        const memory::AccessTree& tree = ui.memory().tree;
        dump = tree.dump();
        active = tree.active_descendant;
        row_nodes = 0;
        for (const memory::AccessNode& node : tree.nodes) {
            if (node.role == memory::AccessRole::list_option && node.parent == list_node_id()) ++row_nodes;
            if (node.id == list_node_id()) set_size = node.set_size;
        }
    };
    draw();
    EXPECT_EQ(row_nodes, 300u);
    // The list announces its full size although only 300 of its rows have nodes.
    EXPECT_EQ(set_size, std::optional<std::size_t>(10'000));
    EXPECT_EQ(active, row_node_id(5'002));
    EXPECT_NE(dump.find("Downloads"), std::string::npos) << dump.substr(0, 400);
    const ListGeometry g = geometry();
    const AccessWindow around = access_window(10'000, rows_in_view(g.body_height(), g.row_height), 5'000);
    ASSERT_LT(around.first, 5'000u);
    // The dot ends the number, so that looking for row 500 does not match "file-5000.".
    const auto named = [&](std::size_t row) { return dump.find("file-" + std::to_string(row) + ".") != std::string::npos; };
    EXPECT_TRUE(named(around.first)) << "rows before the view are described";
    EXPECT_TRUE(named(around.first + 299)) << "and after it";
    EXPECT_FALSE(named(around.first - 1));
    EXPECT_FALSE(named(around.first + 300));

    // A screen reader's reveal on a row node above the view scrolls to it.
    memory::ui_access::queue_request(window_key, memory::AccessRequest{.id = row_node_id(4'900),
                                                                       .action = memory::AccessAction::scroll_into_view,
                                                                       .text = std::nullopt});
    draw();
    draw();
    // Row 4,900 was above the view, so the smallest scroll that shows it makes it the first row.
    EXPECT_EQ(first_row_shown(view, geometry().row_height), 4'900u);
    memory::ui_access::set_bridge_active(false);
}

}  // namespace
}  // namespace harvel::ui::list
