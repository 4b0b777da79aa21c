// The rows as the painter records them in the headless window: only the
// slots in view are drawn, chips in their colours, errors in red kept on
// an inactive selection, the grid only with rows, the sort arrow and the
// filtered funnel, and the columns mirrored in Persian. Also the row
// label and the column spans.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "app/core/row_texts.h"
#include "i18n/tr.h"
#include "i18n/ui_locale.h"
#include "list_support.h"
#include "ui/memory/access/access_bridge.h"
#include "ui/theme/dark_mode.h"

namespace harvel::ui::list::testing {
namespace {

class Rows : public ListTest {
public:
    std::size_t count(std::string_view kind, theme::Colour colour) const {
        return static_cast<std::size_t>(std::ranges::count_if(
            record, [&](const widgets::PaintedItem& item) { return item.kind == kind && item.colour == colour; }));
    }
    // Finds the first text that contains the words, so callers end a name with its dot: "file-5."
    // does not match "file-50.zip". The result points into record and is valid until the next
    // draw().
    const widgets::PaintedItem* text_item(std::string_view text) const {
        for (const auto& item : record)
            if (item.kind == "text" && item.text.find(text) != std::string::npos) return &item;
        return nullptr;
    }
    // A row's grid line is a box one point high in the grid colour; the height keeps out any other
    // box painted in that colour.
    std::size_t grid_rows() const {
        return static_cast<std::size_t>(std::ranges::count_if(record, [&](const widgets::PaintedItem& item) {
            return item.kind == "box" && item.colour == theme::active_palette().list_grid && item.rect.height() == 1;
        }));
    }
};

TEST_F(Rows, OnlyTheSlotsInViewAreDrawn) {
    rows = fixture_rows(10000);
    // Rows are 17 points high, so this puts row 5000 exactly at the top, with no part of row 4999
    // left in view.
    view.scroll_y = 17 * 5000;
    draw();
    const ListGeometry g = list_geometry_of(rect, view, rows.size());
    const std::size_t slots = slots_drawn(g);
    EXPECT_NE(text_item("file-5000."), nullptr);
    EXPECT_EQ(text_item("file-4999."), nullptr);
    // The first row past the drawn slots. With the check on row 4999 it bounds the drawn rows on
    // both sides.
    EXPECT_EQ(text_item("file-" + std::to_string(5000 + slots) + "."), nullptr);
    EXPECT_EQ(grid_rows(), slots);
}

TEST_F(Rows, TheGridNeedsRows) {
    rows.clear();
    draw();
    EXPECT_EQ(grid_rows(), 0u);
    rows = fixture_rows(1);
    draw();
    // The number comes from the geometry and not from rows.size(), as the lines belong to the
    // slots drawn.
    EXPECT_EQ(grid_rows(), slots_drawn(list_geometry_of(rect, view, rows.size())));
}

TEST_F(Rows, ChipsErrorsAndSelectionTakeTheirColours) {
    const theme::Palette& palette = theme::active_palette();
    // One flag for each row, in row order.
    selection = {0, 0, 0, 0, 1};  // row 4 is the Error row
    view.list_focused = false;
    view.layout.order = {0, 7, 3, 9, 1, 2, 4, 5, 6, 8, 10, 11, 12};  // Description in view
    draw();
    EXPECT_GT(count("fill", palette.chip_web), 0u);
    EXPECT_GT(count("fill", palette.chip_torrent), 0u);
    // A selected row is filled by a single box, so one row gives a count of one, however many
    // columns it crosses.
    EXPECT_EQ(count("box", palette.selection_inactive), 1u);
    ASSERT_NE(text_item("the server refused"), nullptr);
    // Without the list's focus the selection leaves the error red. With the focus, checked below,
    // the selection's text colour replaces it.
    EXPECT_EQ(text_item("the server refused")->colour, palette.error);
    EXPECT_EQ(text_item("Error")->colour, palette.error);
    EXPECT_EQ(text_item("file-4.")->colour, palette.text);

    view.list_focused = true;
    draw();
    EXPECT_EQ(count("box", palette.selection), 1u);
    // Looked up again because the second frame has refilled the record.
    EXPECT_EQ(text_item("the server refused")->colour, palette.selection_text);
}

TEST_F(Rows, TheSortArrowAndAFilteredFunnel) {
    const theme::Palette& palette = theme::active_palette();
    view.layout.sort = model::ColumnSort{2, true};
    // A filter on Status, a column other than the sorted one, so the arrow and the funnel mark are
    // checked apart from each other.
    view.filters[3] = ColumnFilter::containing("x");
    rows = fixture_rows(5);
    draw();
    const ColumnSpan size = span_of(2);
    // Ascending: the narrowest of the four rows on top.
    std::vector<Rect> arrow;
    // The arrow is painted as stacked boxes one point high, and the record keeps them in painting
    // order. For ascending they grow from 1 point at the top to 7 at the bottom.
    for (const auto& item : record)
        if (item.kind == "box" && item.colour == palette.header_sort_arrow && item.rect.height() == 1)
            arrow.push_back(item.rect);
    ASSERT_EQ(arrow.size(), 4u);
    EXPECT_EQ(arrow.front().x0, size.right - 9);
    EXPECT_EQ(arrow.front().width(), 1);
    EXPECT_LT(arrow.front().y0, arrow.back().y0);
    EXPECT_EQ(arrow.back().width(), 7);
    // Only the filtered column has its mark in the accent colour; the other columns add nothing to
    // this count.
    EXPECT_EQ(count("convex", palette.accent), 1u);
}

TEST_F(Rows, PersianMirrorsTheColumns) {
    // The interface language belongs to the whole program and not to the fixture, so the test sets
    // it back to English at its end.
    i18n::set_ui_language("fa");
    draw();
    const ColumnSpan name = span_of(0);
    const ColumnSpan source = span_of(9);
    const widgets::PaintedItem* file = text_item("file-0.");
    ASSERT_NE(file, nullptr);
    // Source comes first, so it stands at the right edge, File Name left of it.
    EXPECT_GT(file->rect.x1, 900 - name.right - 1 - 5);
    EXPECT_LT(file->rect.x1, 900 - source.right);
    i18n::set_ui_language("en");
}

TEST_F(Rows, APersianOneLetterTitleShowsWholeInItsNarrowColumn) {
    i18n::set_ui_language("fa");
    draw();
    // Taken from the catalogue, so a new translation does not break the test. The search below
    // wants the whole text to be equal, which a title cut to an ellipsis would not be.
    const std::string queue = i18n::tr_ctx("column", "Q");
    const widgets::PaintedItem* title = nullptr;
    for (const auto& item : record)
        if (item.kind == "text" && item.rect.y0 < header_y() + 6 && item.text == queue) title = &item;
    EXPECT_NE(title, nullptr) << "the Q column's title is cut to an ellipsis";
    // EXPECT with this guard, and not ASSERT, lets the test run on to the line that restores the
    // language.
    if (title) {
        // Inside its 20-point cell, mirrored from the right.
        const ColumnSpan q = span_of(1);
        EXPECT_GE(title->rect.x0, 900 - q.right - 1);
        EXPECT_LE(title->rect.x1, 900 - q.left);
    }
    EXPECT_EQ(view.layout.widths[1], 20) << "the column keeps its width";
    i18n::set_ui_language("en");
}

TEST_F(Rows, FocusDotsFollowTheKeyboardOnly) {
    const theme::Palette& palette = theme::active_palette();
    view.list_focused = true;
    focused = 1;
    draw();
    // Focus is painted as many small boxes in the text colour. Other boxes may share that colour,
    // so the test compares against 100 and not against zero.
    EXPECT_EQ(count("box", palette.text) > 100, false) << "no dots before a key";
    window->push(memory::testing::press(host::Key::ArrowDown));
    window->push(memory::testing::release(host::Key::ArrowDown));
    draw();
    draw();
    const std::size_t dots = count("box", palette.text);
    EXPECT_GT(dots, 100u);
    // Five rows of 17 points end well above 300, so this presses the empty space below them. The
    // pointer alone is enough to take the dots away.
    press(450, 300);
    release();
    EXPECT_LT(count("box", palette.text), dots);
}

TEST_F(Rows, EachRowIsAReaderNodeWithItsLabelAndPlace) {
    // Switched on before the frame, so that the frame builds the nodes that are looked up below.
    memory::ui_access::set_bridge_active(true);
    selection = {0, 0, 0, 0, 1};
    std::optional<memory::AccessNode> node;
    after = [&](memory::WidgetUi& ui) {
        // The node is copied while the pass is open, so the checks after the frame do not depend
        // on the tree.
        if (memory::AccessNode* found = ui.memory().tree.find(memory::pair_id("download-row", 4))) node = *found;
    };
    draw();
    ASSERT_TRUE(node.has_value());
    EXPECT_EQ(node->role, memory::AccessRole::list_option);
    EXPECT_EQ(node->selected, memory::Selected::on);
    // Places count from 1, so the row with index 4 is the fifth of five.
    EXPECT_EQ(node->position, std::optional<std::size_t>(5));
    EXPECT_EQ(node->set_size, std::optional<std::size_t>(5));
    // Status gives its detail; the empty cells are skipped.
    EXPECT_EQ(node->name, "Web, file-4.mp3, 5 MB, retrying in 5 s, the server refused the request");
}

TEST_F(Rows, ASecondaryClickOnTheHeaderAsksForTheColumnMenu) {
    draw();
    window->push(memory::testing::move_to(300, 12));
    window->push(memory::testing::button(true, host::PointerButton::Secondary));
    window->push(memory::testing::button(false, host::PointerButton::Secondary));
    // Press and release are handled in one frame, and the outcome is read before another frame can
    // replace it.
    draw();
    ASSERT_TRUE(outcome.header_context.has_value());
    EXPECT_EQ(outcome.header_context->x, 300);
    EXPECT_FALSE(view.layout.sort.has_value());
}

TEST(RowLabel, ShownCellsJoinedWithoutEmptyOnes) {
    ListRow row;
    const std::vector<std::uint64_t> shown{0, 3, 7, 9};
    // With every cell empty there are no separators either.
    EXPECT_EQ(row_label(row, shown, ""), "");
    row.set_cell(0, "a.zip");
    row.set_cell(3, "Error");
    row.set_cell(9, "Web");
    EXPECT_EQ(row_label(row, shown, ""), "a.zip, Error, Web");
    // The last argument replaces the Status cell, and only when it is not empty.
    EXPECT_EQ(row_label(row, shown, "connection refused"), "a.zip, connection refused, Web");
    // The order comes from the list of shown columns and not from the column numbers.
    EXPECT_EQ(row_label(row, std::vector<std::uint64_t>{9, 0}, ""), "Web, a.zip");
}

TEST(RowTexts, ARowsOwnTextLeavesTheSharedTextsAndItsCopiesAsTheyWere) {
    app::RowTexts made;
    // Long enough that the string is unlikely to fit in its own small buffer, so sharing and
    // copying involve real storage.
    made.file_name = "a long file name, longer than a short text.zip";
    made.status = "Error";
    made.status_key = "Error";
    const auto shared = std::make_shared<const app::KeptRowTexts>(made);
    ListRow row;
    row.show(shared);
    ListRow copy = row;
    copy.set_cell(0, "b.zip");
    // A copy of a row that already has its own text: it must keep "b.zip" and still take its own
    // status without changing the row it came from.
    ListRow second = copy;
    second.set_status_name("Complete");
    second.set_cell(3, "Complete");
    EXPECT_EQ(shared->text(app::KeptRowTexts::Field::file_name), made.file_name);
    EXPECT_EQ(row.cell(0), made.file_name);
    EXPECT_EQ(copy.cell(0), "b.zip");
    EXPECT_EQ(copy.cell(3), "Error");
    EXPECT_EQ(copy.status_name(), "Error");
    EXPECT_EQ(second.cell(0), "b.zip");
    EXPECT_EQ(second.cell(3), "Complete");
    EXPECT_EQ(second.status_name(), "Complete");
    // A row that was never given any texts reads as empty.
    EXPECT_EQ(ListRow().cell(0), "");
}

TEST(Spans, HiddenColumnsTakeNoRoomAndScrollingShiftsEverySpan) {
    ListView view;
    view.layout.order = {0, 1, 2};
    view.layout.visible = std::vector<bool>(column_count, true);
    view.layout.visible[1] = false;
    const std::vector<ColumnSpan> spans = column_spans(2, view);
    ASSERT_EQ(spans.size(), 2u);
    // Both ends belong to the span: 150 points from 2 end at 151, and the next column starts at
    // 152 as if column 1 were not there.
    EXPECT_EQ(spans[0], (ColumnSpan{0, 2, 151}));
    EXPECT_EQ(spans[1], (ColumnSpan{2, 152, 226}));
    view.scroll_x = 200;
    // The start moves from 2 to 2 - 200 = -198. The total below stays 150 + 75 = 225, as scrolling
    // does not affect it.
    EXPECT_EQ(column_spans(2, view)[0].left, -198);
    EXPECT_EQ(columns_width(shown_columns(view), view.layout.widths), 225);
}

}  // namespace
}  // namespace harvel::ui::list::testing
