// The table widget over real window passes: its layout (bar only when the
// rows do not fit, at least one row), the keys' targets as a table of
// cases (nothing selected, page edges, the last row, two keys in a frame,
// a selection past the end), clicks, double and secondary clicks, the
// wheel's carried fraction, the fills and focus rectangle, the bar's side
// in both directions, the screen reader's window over 10,000 rows and
// find-as-you-type through the table.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "edit_support.h"
#include "i18n/ui_locale.h"
#include "ui/memory/access/access_bridge.h"
#include "ui/memory/interaction/focus.h"
#include "ui/scroll/wheel/wheel_steps.h"
#include "ui/table/row_list.h"
#include "ui/theme/dark_mode.h"
#include "ui/widgets/mirror/mirror_frame.h"

namespace harvel::ui::table {
namespace {

using edit::testing::EditTest;
using namespace memory::testing;
using host::PointerButton;
using ui::testing::HeadlessWindow;

constexpr float row_height = 17;
// A frame of 1, the inner rect's 1 above and below, five rows.
const Rect five_rows{10, 10, 210, 10 + 2 + 2 + 5 * row_height};

TEST(RowListLayout, TheBarShowsOnlyWhenTheRowsDoNotFit) {
    struct Case {
        Rect rect;
        std::uint64_t rows;
        std::uint64_t visible, max_top;
        float bar;
    };
    // In the last case 8 points leave 6 inside the frame and 4 after the gaps, so no row of 17
    // fits and the minimum of one applies; three rows then give a `max_top` of 2 and a bar.
    const Case cases[] = {
        {five_rows, 0, 5, 0, 0},
        {five_rows, 5, 5, 0, 0},
        {five_rows, 6, 5, 1, 17},
        {Rect{0, 0, 100, 8}, 3, 1, 2, 17},  // shorter than a row: still one
    };
    for (const Case& c : cases) {
        const RowListLayout layout = row_list_layout(c.rect, c.rows, row_height);
        EXPECT_EQ(layout.visible, c.visible) << c.rows;
        EXPECT_EQ(layout.max_top, c.max_top) << c.rows;
        EXPECT_EQ(layout.bar, c.bar) << c.rows;
        // The right edge loses 1 for the frame and then the bar's width: 210 becomes 209 without a
        // bar and 192 with one.
        EXPECT_EQ(layout.rows_area.x1, c.rect.x1 - 1 - c.bar) << c.rows;
    }
}

TEST(RowListLayout, AScreenReaderSeesUpTo300RowsAroundTheTop) {
    struct Case {
        std::uint64_t rows, top, visible;
        bool reader;
        std::uint64_t first, end;
    };
    // With 20 rows in view the reader gets 140 more on each side, so top 5000 gives 4860 to 5160.
    // With 400 in view there is nothing to add and the window starts at the top row itself.
    const Case cases[] = {
        {10000, 5000, 20, false, 5000, 5020},
        {10, 8, 5, false, 8, 10},
        {10000, 5000, 20, true, 4860, 5160},
        {10000, 100, 20, true, 0, 300},
        {10000, 9980, 20, true, 9700, 10000},
        {10000, 5000, 400, true, 5000, 5300},  // more in view than the reader's window
        {250, 100, 20, true, 0, 250},
    };
    for (const Case& c : cases) {
        const RowWindow window = laid_out_rows(c.rows, c.top, c.visible, c.reader);
        EXPECT_EQ(window.first, c.first) << c.rows << " at " << c.top;
        EXPECT_EQ(window.end, c.end) << c.rows << " at " << c.top;
    }
}

TEST(RowListWheel, HalfARowWaitsForTheNextHalf) {
    struct Case {
        std::uint64_t top;
        float rest, lines;
        std::uint64_t then;
        float rest_after;
    };
    // The carried rest has a sign: from top 2, -0.5 and -0.5 make one whole line upward, which
    // leads to row 1 with nothing left over.
    const Case cases[] = {
        {0, 0, 0.5f, 0, 0.5f},
        {0, 0.5f, 0.5f, 1, 0},
        {4, 0, 3, 7, 0},
        {1, 0, -3, 0, 0},  // never above row 0
        {2, -0.5f, -0.5f, 1, 0},
    };
    for (const Case& c : cases) {
        const WheelScroll moved = wheel_scroll(c.top, c.rest, c.lines);
        EXPECT_EQ(moved.top, c.then);
        EXPECT_FLOAT_EQ(moved.rest, c.rest_after);
    }
}

// Draws one table frame by frame in a headless window. Tests change `rows`, `state` or `names`,
// push events and call `draw`; `out` then holds the outcome of the last frame alone, so it must be
// read before the next draw.
class Table : public EditTest {
protected:
    HeadlessWindow window{400, 300};
    RowListState state;
    RowListOutput out;
    std::uint64_t rows = 10;
    Rect rect = five_rows;
    std::uint64_t painted_rows = 0;
    std::vector<std::string> names;

    void draw() {
        painted_rows = 0;
        frame_of(window, [&](memory::WidgetUi& ui) {
            out = winui::row_list(ui, "test-rows", rect, rows, row_height, state, [&](RowContext& row) {
                // Counts painter calls, which include rows laid out for a reader outside the view,
                // not just the rows seen.
                ++painted_rows;
                row.label = row.row < names.size() ? names[row.row] : "row " + std::to_string(row.row);
            });
        });
    }
    void focus() {
        window.push(press(Key::Tab));
        // Tab is handled in the first frame; the second gives the table a frame in which to report
        // the focus.
        draw();
        draw();
        ASSERT_TRUE(out.focused);
    }
    // The middle of row r while the top row is `top`.
    float row_y(std::uint64_t r) const {
        // The 2 is the frame plus the gap above the first row: with top 0, row 2 is centred at 10
        // + 2 + 34 + 8.5 = 54.5. A changed `state.top` moves the result, so work it out just
        // before the click.
        return rect.y0 + 2 + (static_cast<float>(r) - static_cast<float>(state.top)) * row_height + row_height / 2;
    }
    // Finds a painted part by its palette colour, so a count means something only where no other
    // part in the frame has that colour.
    std::vector<widgets::PaintedItem> in_colour(theme::Colour colour) const {
        std::vector<widgets::PaintedItem> found;
        for (const auto& item : record)
            if (item.colour == colour) found.push_back(item);
        return found;
    }
};

TEST_F(Table, KeysMoveTheSelectionAsTheirTargetsSay) {
    struct Case {
        const char* name;
        std::uint64_t rows;
        std::optional<std::uint64_t> selected;
        std::uint64_t top;
        std::vector<host::KeyEvent> keys;
        std::optional<std::uint64_t> then;
        std::uint64_t top_after;
    };
    const auto key = [](Key k, Modifiers held = {}) { return press(k, held); };
    const std::optional<std::uint64_t> none;
    // For "page down on the page's last", row 4 is already the last of the page at top 0, so the
    // target is 4 + 5 = 9 and the top becomes 9 - 5 + 1 = 5. In the two-key case Home wins
    // although it was pressed first, because it stands later in the widget's own key table.
    const Case cases[] = {
        {"down with none", 10, none, 0, {key(Key::ArrowDown)}, 0, 0},
        {"up with none", 10, none, 0, {key(Key::ArrowUp)}, 0, 0},
        {"page down with none", 10, none, 0, {key(Key::PageDown)}, 4, 0},
        {"page down before the page's last", 10, 2, 0, {key(Key::PageDown)}, 4, 0},
        {"page down on the page's last", 10, 4, 0, {key(Key::PageDown)}, 9, 5},
        {"page up after the page's first", 10, 8, 5, {key(Key::PageUp)}, 5, 5},
        {"page up on the page's first", 10, 5, 5, {key(Key::PageUp)}, 0, 0},
        {"down on the last row", 10, 9, 5, {key(Key::ArrowDown)}, 9, 5},
        {"end", 10, 1, 0, {key(Key::End)}, 9, 5},
        {"home", 10, 7, 5, {key(Key::Home)}, 0, 0},
        {"two keys, the later in the table wins", 10, 3, 0, {key(Key::Home), key(Key::ArrowDown)}, 0, 0},
        {"shift down is down", 10, 3, 0, {key(Key::ArrowDown, shift)}, 4, 0},
        {"ctrl down does nothing", 10, 3, 0, {key(Key::ArrowDown, ctrl)}, 3, 0},
        {"past the end, down", 10, 15, 0, {key(Key::ArrowDown)}, 9, 5},
        {"past the end, up", 10, 15, 0, {key(Key::ArrowUp)}, 9, 5},
        {"past the end, end", 10, 15, 0, {key(Key::End)}, 9, 5},
        {"past the end, home", 10, 15, 0, {key(Key::Home)}, 0, 0},
        {"no rows", 0, none, 0, {key(Key::ArrowDown)}, none, 0},
    };
    focus();
    for (const Case& c : cases) {
        rows = c.rows;
        // The whole state is replaced so that no case inherits a selection, top or wheel rest. The
        // focus is not part of it and stays from the call above.
        state = RowListState{.selected = c.selected, .label = "Files", .top = c.top, .wheel_rest = 0, .reveal = false};
        for (const auto& k : c.keys) window.push(k);
        draw();
        EXPECT_EQ(state.selected, c.then) << c.name;
        EXPECT_EQ(state.top, c.top_after) << c.name;
        // A key reports its row even when the selection stays put, as with Down on the last row.
        // Only the Ctrl case and the empty list report nothing.
        const bool moved = c.then && !(c.keys.front().modifiers.ctrl);
        EXPECT_EQ(out.selected, moved ? c.then : none) << c.name << ": the output reports every key's row";
    }
}

TEST_F(Table, EnterSpaceAndDeleteReportTheSelectedRow) {
    focus();
    window.push(press(Key::Enter));
    draw();
    EXPECT_FALSE(out.enter_pressed) << "nothing selected";
    // Row 12 of 10 stays selected, since the widget clamps a selection only when a movement key is
    // pressed; the three keys report it unchanged.
    state.selected = 12;  // rows were removed since
    window.push(press(Key::Enter));
    window.push(press(Key::Space));
    window.push(press(Key::Delete));
    draw();
    EXPECT_EQ(out.enter_pressed, 12u);
    EXPECT_EQ(out.space_pressed, 12u);
    EXPECT_EQ(out.delete_pressed, 12u);
    EXPECT_FALSE(out.selected);
}

TEST_F(Table, ClicksSelectAndFocusTheTable) {
    draw();
    click(window, 50, row_y(2));
    draw();
    EXPECT_EQ(out.selected, 2u);
    // The widget reads the focus before it handles its rows, so the focus asked for by a click
    // shows up one frame later.
    draw();
    EXPECT_TRUE(out.focused) << "a click on a row gives the table the focus";

    // The clock moves on so that the next click does not pair with the last one into a double
    // click. The click after that follows without a pause and does pair.
    window.advance(std::chrono::seconds(1));
    click(window, 50, row_y(2));
    draw();
    EXPECT_FALSE(out.selected) << "the row was already selected";
    EXPECT_FALSE(out.double_clicked);
    click(window, 50, row_y(2));
    draw();
    EXPECT_EQ(out.double_clicked, 2u);

    window.advance(std::chrono::seconds(1));
    click(window, 60, row_y(3), PointerButton::Secondary);
    draw();
    EXPECT_EQ(state.selected, 3u) << "a secondary click selects first";
    ASSERT_TRUE(out.context_menu);
    EXPECT_EQ(out.context_menu->row, 3u);
    ASSERT_TRUE(out.context_menu->at);
    EXPECT_EQ(out.context_menu->at->x, 60);
    EXPECT_EQ(out.context_menu->at->y, row_y(3));

    for (const Modifiers held : {ctrl, shift}) {
        window.advance(std::chrono::seconds(1));
        // The target must differ from the current selection or the check would prove nothing: the
        // secondary click left row 3, so Ctrl goes to row 1 and Shift then to row 4.
        const std::uint64_t target = state.selected == 1u ? 4 : 1;
        window.push(move_to(50, row_y(target)));
        window.push(host::PointerButtonEvent{.button = PointerButton::Primary, .pressed = true, .modifiers = held});
        window.push(host::PointerButtonEvent{.button = PointerButton::Primary, .pressed = false, .modifiers = held});
        draw();
        EXPECT_EQ(state.selected, target) << "a click with Ctrl or Shift is a plain click: one selection";
    }
}

TEST_F(Table, TheWheelOverTheTableScrollsItsRows) {
    rows = 100;
    draw();
    // The distance of one notch comes from the system, so it is read here instead of being written
    // as a number; without a setting the test expects 5, as many rows as are in view.
    const float per_notch = scroll::system_wheel_setting().value_or(5);
    window.push(move_to(50, row_y(1)));
    window.push(host::WheelEvent{.x = 0, .y = -1, .modifiers = {}});
    draw();
    EXPECT_EQ(state.top, static_cast<std::uint64_t>(per_notch));
    window.push(host::WheelEvent{.x = 0, .y = -1, .modifiers = ctrl});
    window.push(host::WheelEvent{.x = 0, .y = -1, .modifiers = shift});
    draw();
    EXPECT_EQ(state.top, static_cast<std::uint64_t>(per_notch)) << "turns with Ctrl or Shift count nothing";
    // This point lies right of and below the table, which ends at x 210 and y 99.
    window.push(move_to(300, 250));
    window.push(host::WheelEvent{.x = 0, .y = -1, .modifiers = {}});
    draw();
    EXPECT_EQ(state.top, static_cast<std::uint64_t>(per_notch)) << "only over the table";
    // The pointer is still off the table, so only the clamp acts: 100 rows with 5 in view allow a
    // top of 95 at most.
    state.top = 500;  // the wheel, or rows removed, went past the end
    draw();
    EXPECT_EQ(state.top, 95u);
}

TEST_F(Table, FillsAndTheFocusRectangleFollowTheFocus) {
    const theme::Palette& palette = theme::active_palette();
    const Rect rows_area{rect.x0 + 1, rect.y0 + 1, rect.x1 - 1, rect.y1 - 1};
    // The focus rectangle may be painted in several pieces, so their union is compared. The start
    // is inside out, so the first piece replaces it and an empty list cannot match a real rect.
    const auto bounds = [](const std::vector<widgets::PaintedItem>& items) {
        Rect r{1e9f, 1e9f, -1e9f, -1e9f};
        for (const auto& item : items)
            r = Rect{std::min(r.x0, item.rect.x0), std::min(r.y0, item.rect.y0), std::max(r.x1, item.rect.x1),
                     std::max(r.y1, item.rect.y1)};
        return r;
    };

    rows = 0;
    focus();
    ASSERT_FALSE(in_colour(palette.list_frame).empty());
    EXPECT_EQ(in_colour(palette.list_frame).front().rect, rect) << "the 1-point frame";
    EXPECT_EQ(bounds(in_colour(palette.focus_ring)), rows_area) << "focus around the empty rows area";

    rows = 3;
    state.selected = 1;
    draw();
    // Row 1 runs from 10 + 2 + 17 = 29 to 46, and across the whole inside of the frame, because
    // three rows need no bar.
    const Rect row1{rect.x0 + 1, rect.y0 + 2 + row_height, rect.x1 - 1, rect.y0 + 2 + 2 * row_height};
    ASSERT_EQ(in_colour(palette.selection).size(), 1u);
    EXPECT_EQ(in_colour(palette.selection).front().rect, row1);
    EXPECT_EQ(bounds(in_colour(palette.focus_ring)), row1) << "focus around the selected row";

    // Losing the focus keeps the selection but changes its fill to the inactive colour and removes
    // the rectangle.
    memory::ui_memory::clear_focus();
    draw();
    EXPECT_TRUE(in_colour(palette.selection).empty());
    ASSERT_EQ(in_colour(palette.selection_inactive).size(), 1u);
    EXPECT_TRUE(in_colour(palette.focus_ring).empty());
}

TEST_F(Table, TheBarStandsAtTheTrailingSide) {
    for (const char* language : {"en", "fa"}) {
        i18n::set_ui_language(language);
        rows = 100;
        painted_rows = 0;
        frame_of(window, [&](memory::WidgetUi& ui) {
            // The scope has to be alive while `row_list` runs, since the widget asks for the
            // mirror span as it lays out and paints.
            widgets::MirrorScope frame(0, 400);
            winui::row_list(ui, "bar-side", rect, rows, row_height, state, [&](RowContext&) { ++painted_rows; });
        });
        EXPECT_EQ(painted_rows, 5u);
        // Anything painted in the 17 points at the trailing side, inside the frame.
        const bool rtl = std::string_view(language) == "fa";
        // In left-to-right order the bar starts at 210 - 1 - 17 = 192. Mirrored, it starts at 11,
        // just inside the left edge of a frame that has not moved.
        const float x0 = rtl ? rect.x0 + 1 : rect.x1 - 1 - bar_width;  // the rect is where it is seen
        const bool bar = std::any_of(record.begin(), record.end(), [&](const widgets::PaintedItem& item) {
            // The height limits leave out single rows, which are 17 high, and the table's own
            // frame, which has the full height.
            return item.rect.x0 >= x0 && item.rect.x1 <= x0 + bar_width && item.rect.height() > 20 &&
                   item.rect.height() < rect.height();
        });
        EXPECT_TRUE(bar) << language;
    }
    // Put back so that the language set last in the loop does not carry over into later tests.
    i18n::set_ui_language("en");
}

TEST_F(Table, AScreenReaderListsAWindowOfRowsAndRevealsTheOneItAsksFor) {
    memory::ui_access::set_bridge_active(true);
    rows = 10000;
    state.top = 5000;
    std::uint64_t key = 0;
    memory::UiId table = 0;
    // The ids depend on the window key, which needs a `WidgetUi`, so this frame draws no table and
    // only collects them.
    frame_of(window, [&](memory::WidgetUi& ui) {
        key = ui.window_key();
        table = table_id(ui, "test-rows");
    });
    draw();
    EXPECT_EQ(painted_rows, reader_rows);
    const memory::AccessTree& tree = memory::ui_access::last_tree(key);
    const auto options = std::count_if(tree.nodes.begin(), tree.nodes.end(), [&](const memory::AccessNode& node) {
        return node.role == memory::AccessRole::list_option && node.parent == table;
    });
    EXPECT_EQ(options, 300);
    // Starts at the first node so that a missing row 5000 fails on its name and not on a null
    // pointer.
    const memory::AccessNode* row = memory::ui_access::last_tree(key).nodes.data();
    for (const auto& node : tree.nodes)
        if (node.id == row_id(table, 5000)) row = &node;
    EXPECT_EQ(row->name, "row 5000");
    EXPECT_EQ(row->position, 5000u) << "counted from 0 here";
    EXPECT_EQ(row->set_size, 10000u);

    // With 5 rows in view the window around 5000 is 4853 to 5153, so row 5100 is laid out though
    // not seen, and the request can find it.
    memory::ui_access::queue_request(key, memory::AccessRequest{.id = row_id(table, 5100),
                                                                .action = memory::AccessAction::scroll_into_view,
                                                                .text = std::nullopt});
    draw();
    // The row comes in at the bottom of the view, making 5096 the top row.
    EXPECT_EQ(state.top, 5100u - 5 + 1);
}

TEST_F(Table, TypingFindsARowAndRevealsIt) {
    names = {"Alpha", "beta", "Bravo", "delta", "echo", "foxtrot", "golf", "hotel", "india", "juliet"};
    focus();
    const auto type = [&](std::u32string_view text) {
        EditTest::type(window, text);
        bool moved = false;
        // Builds its own frame instead of calling `draw`, because the search must run after
        // `row_list` in the same frame and only while the table has the focus.
        frame_of(window, [&](memory::WidgetUi& ui) {
            out = winui::row_list(ui, "test-rows", rect, rows, row_height, state, [](RowContext&) {});
            if (out.focused)
                moved = winui::row_list_typed(ui, state, "test-rows", rows, [&](std::uint64_t r) { return names[r]; });
        });
        return moved;
    };
    // Two letters are needed to tell the rows apart: "b" alone also fits "beta", which comes
    // before "Bravo".
    EXPECT_TRUE(type(U"br"));
    EXPECT_EQ(state.selected, 2u);
    EXPECT_FALSE(type(U"zz"));
    // The pause ends the earlier typing, so "j" is looked up by itself and not as the tail of
    // letters that matched nothing.
    window.advance(std::chrono::milliseconds(1100));
    EXPECT_TRUE(type(U"j"));
    EXPECT_EQ(state.selected, 9u);
    // Still set, because the search ran after `row_list` had spent any earlier request. The next
    // draw uses it: row 9 with 5 in view gives top 5.
    EXPECT_TRUE(state.reveal);
    draw();
    EXPECT_EQ(state.top, 5u) << "the found row scrolled into view";
    EXPECT_FALSE(state.reveal);
}

}  // namespace
}  // namespace harvel::ui::table
