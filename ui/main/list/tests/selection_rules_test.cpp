// The list's gestures as tables of cases: what each navigation key, click,
// right-click, Space and typed text reports, the marquee's rows and its
// scroll, the scroll bars' need, keeping a row in view, the screen
// readers' window of rows and the popup's closing.

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "memory_support.h"
#include "ui/main/list/selection_rules.h"
#include "ui/table/type_ahead.h"

namespace harvel::ui::list {
namespace {

using Kind = SelectionAction::Kind;
using host::Key;
using host::Modifiers;
using memory::testing::ctrl;
using memory::testing::no_mods;
using memory::testing::shift;
constexpr Modifiers alt{.shift = false, .ctrl = false, .alt = true, .super = false};

SelectionAction act(Kind kind, std::size_t row, bool ctrl_flag = false) { return SelectionAction::on(kind, row, ctrl_flag); }

TEST(ListKeys, NavigationOverAHundredRowsWithTenInView) {
    struct Case {
        Key key;
        Modifiers held;
        std::optional<std::size_t> focused;
        std::size_t first_in_view;
        std::optional<SelectionAction> action;
    };
    const Case cases[] = {
        {Key::ArrowDown, no_mods, 5, 0, act(Kind::select_only, 6)},
        {Key::ArrowDown, shift, 5, 0, act(Kind::extend_to, 6)},
        {Key::ArrowDown, ctrl, 5, 0, act(Kind::focus_only, 6, true)},
        {Key::ArrowDown, no_mods, 99, 90, act(Kind::select_only, 99)},  // clamped, still reported
        {Key::ArrowDown, no_mods, std::nullopt, 0, act(Kind::select_only, 0)},
        {Key::ArrowUp, no_mods, 5, 0, act(Kind::select_only, 4)},
        {Key::ArrowUp, shift, 0, 0, act(Kind::extend_to, 0)},
        {Key::ArrowUp, ctrl, 5, 0, act(Kind::focus_only, 4, true)},
        {Key::PageDown, no_mods, 2, 0, act(Kind::select_only, 9)},  // first to the last row in view
        {Key::PageDown, shift, 9, 0, act(Kind::extend_to, 19)},     // then a page
        {Key::PageDown, ctrl, 95, 90, act(Kind::focus_only, 99, true)},
        {Key::PageUp, no_mods, 15, 10, act(Kind::select_only, 10)},  // first to the first row in view
        {Key::PageUp, shift, 10, 10, act(Kind::extend_to, 0)},
        {Key::PageUp, ctrl, 30, 30, act(Kind::focus_only, 20, true)},
        {Key::Home, no_mods, 50, 45, act(Kind::select_only, 0)},
        {Key::Home, shift, 50, 45, act(Kind::extend_to, 0)},
        {Key::End, no_mods, 50, 45, act(Kind::select_only, 99)},
        {Key::End, ctrl, 50, 45, act(Kind::focus_only, 99, true)},
        {Key::ArrowDown, alt, 5, 0, std::nullopt},  // Alt stays the menu bar's
    };
    for (const Case& c : cases) {
        const host::FrameInput input = memory::testing::input_of({memory::testing::press(c.key, c.held)}, c.held);
        EXPECT_EQ(navigation_keys(input, c.focused, c.first_in_view, 10, 100), c.action)
            << static_cast<int>(c.key) << " from " << c.focused.value_or(999);
    }
    EXPECT_EQ(navigation_keys(memory::testing::input_of({}), 3, 0, 10, 100), std::nullopt);
}

TEST(ListKeys, SpaceTogglesWithCtrlExtendsWithShiftAndSelectsAlone) {
    EXPECT_EQ(space_action(4, ctrl), act(Kind::toggle, 4));
    EXPECT_EQ(space_action(4, shift), act(Kind::extend_to, 4));
    EXPECT_EQ(space_action(4, no_mods), act(Kind::select_only, 4));
}

// The list's type-ahead is the tables' one search, keeping spaces.
TEST(ListKeys, TypeAheadStepsThroughOneLetterAndFindsWords) {
    const std::array<std::string, 6> names{"alpha", "Bravo", "charlie", "beta", "bob", "bo peep"};
    const table::RowText name = [&](std::uint64_t row) { return names[row]; };
    struct Case {
        std::string typed;
        double at;
        std::optional<std::uint64_t> focused;
        std::optional<std::uint64_t> found;
        bool appended;
    };
    // One record carried from case to case, as the list keeps it.
    const Case cases[] = {
        {"b", 10.0, 3, 4, true},      // after the focused row
        {"b", 10.2, 4, 5, true},
        {"b", 10.4, 5, 1, true},      // wrapped past the end
        {"b", 11.6, 1, 3, true},      // after a pause: one b again
        {"o", 11.7, 3, 4, true},      // "bo" from the focused row
        {" ", 11.8, 4, 5, true},      // a space inside a word searches
        {" ", 13.0, 5, std::nullopt, false},  // a lone space is the Space key
    };
    std::optional<memory::TypedRecord> record;
    for (const Case& c : cases) {
        const table::TypeAheadStep step =
            table::type_ahead_step(record, c.typed, c.at, names.size(), c.focused, name, table::TypedBy::list);
        EXPECT_EQ(step.found, c.found) << '"' << c.typed << "\" at " << c.at;
        EXPECT_EQ(step.record.has_value(), c.appended) << '"' << c.typed << "\" at " << c.at;
        if (step.record) record = step.record;
    }
    // "bo" typed in one go after a pause finds the first bo from the focus.
    const auto bo = table::type_ahead_step(record, "bo", 20.0, names.size(), 0, name, table::TypedBy::list);
    EXPECT_EQ(bo.found, 4u);
}

TEST(ListPointer, ClicksReportTheirActions) {
    struct Case {
        std::optional<std::size_t> row;
        Modifiers held;
        SelectionAction action;
    };
    const Case cases[] = {
        {2, no_mods, act(Kind::select_only, 2)},
        {6, shift, act(Kind::extend_to, 6)},
        {4, ctrl, act(Kind::toggle, 4, true)},
        {std::nullopt, no_mods, SelectionAction::of(Kind::clear)},  // beyond the last column or row
        {std::nullopt, ctrl, SelectionAction::of(Kind::none)},
    };
    for (const Case& c : cases) EXPECT_EQ(click_action(c.row, c.held), c.action) << c.row.value_or(999);
}

TEST(ListPointer, RightClickKeepsASelectedRowAndSelectsAnUnselectedOne) {
    EXPECT_EQ(secondary_click_action(3, true), act(Kind::focus_only, 3));
    EXPECT_EQ(secondary_click_action(3, false), act(Kind::select_only, 3));
    EXPECT_EQ(secondary_click_action(std::nullopt, false), SelectionAction::of(Kind::clear));
}

TEST(ListMarquee, CoversTheRowsItSpansAndScrollsAtMostThreeRowsAFrame) {
    const float h = 20;
    EXPECT_EQ(marquee_rows(65, 110, h, 8), (std::vector<std::size_t>{3, 4, 5}));
    EXPECT_EQ(marquee_rows(-30, 25, h, 8), (std::vector<std::size_t>{0, 1}));
    EXPECT_EQ(marquee_rows(65, 900, h, 8), (std::vector<std::size_t>{3, 4, 5, 6, 7}));
    EXPECT_TRUE(marquee_rows(0, 40, h, 0).empty());
    EXPECT_FLOAT_EQ(marquee_step(0.05f, h), 1.5f * h);
    EXPECT_FLOAT_EQ(marquee_step(0.5f, h), 3 * h);  // a slow frame counts as 0.1 s
}

TEST(ListScroll, BarsAreNeededInTwoPasses) {
    struct Case {
        std::size_t rows;
        float width, columns, body;
        BarsNeeded need;
    };
    const Case cases[] = {
        {5, 900, 800, 500, {false, false}},
        {0, 900, 1275, 500, {false, false}},   // no rows: no bar at all
        {5, 900, 1275, 500, {false, true}},
        {100, 900, 800, 500, {true, false}},
        {5, 900, 890, 90, {true, true}},        // the vertical bar leaves too little width
        {24, 900, 1275, 490, {true, true}},    // the horizontal bar leaves too little height
    };
    for (const Case& c : cases) {
        const BarsNeeded need = bars_needed(c.rows, 20, c.width, c.columns, c.body);
        EXPECT_EQ(need.vertical, c.need.vertical) << c.rows << " rows, " << c.columns << " wide";
        EXPECT_EQ(need.horizontal, c.need.horizontal) << c.rows << " rows, " << c.columns << " wide";
    }
}

TEST(ListScroll, ARequestedRowComesIntoView) {
    EXPECT_FLOAT_EQ(offset_showing(200, 5, 20, 10), 100);   // above: at the top
    EXPECT_FLOAT_EQ(offset_showing(0, 12, 20, 10), 60);     // below: at the bottom
    EXPECT_FLOAT_EQ(offset_showing(100, 8, 20, 10), 100);   // in view: stays
    EXPECT_EQ(rows_in_view(205, 20), 10u);
    EXPECT_EQ(rows_in_view(5, 20), 1u);
}

TEST(ListAccess, AtMostThreeHundredRowsAroundTheView) {
    struct Case {
        std::size_t rows, in_view, first;
        std::size_t window_first, window_count;
    };
    const Case cases[] = {
        {50, 10, 20, 0, 50},
        {300, 10, 200, 0, 300},
        {10'000, 10, 5'000, 4'855, 300},
        {10'000, 10, 100, 0, 300},
        {10'000, 10, 9'990, 9'700, 300},
        {10'000, 400, 5'000, 5'000, 300},
    };
    for (const Case& c : cases) {
        const AccessWindow window = access_window(c.rows, c.in_view, c.first);
        EXPECT_EQ(window.first, c.window_first) << c.rows << " rows from " << c.first;
        EXPECT_EQ(window.count, c.window_count) << c.rows << " rows from " << c.first;
    }
}

TEST(ListPopup, ClosesOnEscapeAnOutsidePressOrASidewaysScroll) {
    const Rect popup{300, 40, 530, 150};
    struct Case {
        bool escape;
        std::optional<widgets::Point> press;
        float scroll_x;
        bool closes;
    };
    const Case cases[] = {
        {false, std::nullopt, 0, false},
        {true, std::nullopt, 0, true},
        {false, widgets::Point{400, 100}, 0, false},  // inside
        {false, widgets::Point{700, 300}, 0, true},
        {false, widgets::Point{310, 30}, 0, false},   // its funnel mark toggles it itself
        {false, widgets::Point{340, 30}, 0, true},    // further along the header
        {false, std::nullopt, 15, true},              // scrolled sideways
    };
    for (const Case& c : cases) {
        EXPECT_EQ(popup_closes(c.escape, c.press, popup, 24, c.scroll_x, 0), c.closes)
            << c.escape << ' ' << (c.press ? c.press->x : -1) << ' ' << c.scroll_x;
    }
}

}  // namespace
}  // namespace harvel::ui::list
