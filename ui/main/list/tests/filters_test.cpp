// The column filters: the row filter test over a table of rows and
// filters, the filters the popup's forms write, and the popup itself in the
// headless window (a check box clicked, text typed, Enter).

#include <gtest/gtest.h>

#include "list_support.h"
#include "ui/main/list/filter_popup.h"

namespace harvel::ui::list::testing {
namespace {

using Kind = ColumnFilter::Kind;

// Builds on the first fixture row and replaces a single cell. The other cells keep the fixture's
// text.
ListRow row_with(std::uint64_t column, std::string text) {
    ListRow row = fixture_rows(1)[0];
    row.set_cell(column, std::move(text));
    return row;
}

TEST(RowFilter, RowsPassWhenEveryShownColumnsFilterLetsThemThrough) {
    struct Case {
        const char* what;
        ListRow row;
        std::uint64_t column;
        ColumnFilter filter;
        bool hidden;
        bool passes;
    };
    // The cell's text and the status name differ on purpose: a Values filter that read the cell
    // would fail to find "Waiting".
    ListRow waiting = row_with(3, "در انتظار");
    waiting.set_status_name("Waiting");
    // Only the queue flag is set and the column's cell is left alone, so the match on "In a queue"
    // has to come from the flag.
    ListRow queued = fixture_rows(1)[0];
    queued.in_queue = true;
    // In the last case "1 MB" does not contain "GB", so the row passes only because its column is
    // hidden.
    const Case cases[] = {
        {"Contains lower-cases both sides", row_with(0, "my-abc-file.zip"), 0, ColumnFilter::containing("ABC"), false,
         true},
        {"Contains by Unicode's full mapping", row_with(7, "ÀÉÎ notes"), 7, ColumnFilter::containing("àéî"), false,
         true},
        {"Contains misses", row_with(0, "movie.mkv"), 0, ColumnFilter::containing("abc"), false, false},
        {"an empty Contains matches every row", row_with(0, "movie.mkv"), 0, ColumnFilter::containing(""), false, true},
        {"Values on Status compare the English name, not the cell", waiting, 3, ColumnFilter::of_values({"Waiting"}),
         false, true},
        {"Values are case-sensitive", waiting, 3, ColumnFilter::of_values({"waiting"}), false, false},
        {"Values on Q read the queue mark", queued, 1, ColumnFilter::of_values({"In a queue"}), false, true},
        {"Values with no texts let no row through", waiting, 3, ColumnFilter::of_values({}), false, false},
        {"a filter on a hidden column is ignored", row_with(2, "1 MB"), 2, ColumnFilter::containing("GB"), true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new view for each case keeps an earlier case's filter from hiding the row.
        ListView view;
        view.filters[c.column] = c.filter;
        view.layout.visible[c.column] = !c.hidden;
        EXPECT_EQ(view.passes(c.row), c.passes);
    }
}

TEST(RowFilter, TwoFiltersLetThroughOnlyTheRowsPassingBoth) {
    std::vector<ListRow> rows = fixture_rows(10);
    ListView view;
    view.filters[9] = ColumnFilter::of_values({"Web"});
    // Upper case here against the lower-case ".zip" in the loop below, so the comparison must also
    // ignore case for the two lists to agree.
    view.filters[0] = ColumnFilter::containing(".ZIP");
    std::vector<std::size_t> expected;
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (rows[i].cell(9) == "Web" && rows[i].cell(0).ends_with(".zip")) expected.push_back(i);
    // Without this the test would also pass if the fixture had no matching row and the filters let
    // nothing through.
    EXPECT_FALSE(expected.empty());
    std::vector<std::size_t> kept;
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (view.passes(rows[i])) kept.push_back(i);
    EXPECT_EQ(kept, expected);
}

TEST(FilterForms, TheFormsWriteNoneWhenNothingIsLeftOut) {
    const std::vector<std::string> status = *filter_values(3);
    struct Case {
        const char* what;
        ColumnFilter got;
        ColumnFilter expected;
    };
    // `values_filter` takes all the values, then the checked ones. Two results are easily
    // confused: `of_values({})` lets no row through, while a default `ColumnFilter{}` means no
    // filter at all. Checking everything gives the latter, checking nothing the former.
    const Case cases[] = {
        {"every value unchecked is an empty Values filter, not none", values_filter(status, {}),
         ColumnFilter::of_values({})},
        {"the last value checked again gives none", values_filter(status, status), ColumnFilter{}},
        {"the checked values keep the list's order", values_filter(status, {"Error", "Waiting"}),
         ColumnFilter::of_values({"Waiting", "Error"})},
        {"Contains emptied gives none", contains_filter(""), ColumnFilter{}},
        {"Contains keeps its text", contains_filter("abc"), ColumnFilter::containing("abc")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.got, c.expected);
    }
    // A column without a fixed set of values returns nothing here, which is why column 3's result
    // could be dereferenced above and column 0 uses the Contains form.
    EXPECT_FALSE(filter_values(0).has_value());
    EXPECT_EQ(filter_values(9), (std::vector<std::string>{"Web", "Torrent", "Gallery"}));
}

class Popup : public ListTest {};

TEST_F(Popup, ACheckBoxLeavesItsValueOutAndShowAllClearsTheFilter) {
    draw();
    // Five pixels inside the left edge of the column's header mark, at the header's height, which
    // opens the popup for that column.
    click(mark_zone(span_of(3), view, 2, 24).x0 + 5, header_y());
    ASSERT_TRUE(view.popup.open);
    EXPECT_EQ(view.filters[3], ColumnFilter{});  // every value checked: none
    // The second check box: "Downloading".
    click(view.popup.x + 12 + 5, view.popup.y + 28 + 18 + 6);
    // The filter started as none, which counts as every box checked, so one click leaves out a
    // single value and writes the remaining four in the list's order.
    EXPECT_EQ(view.filters[3], ColumnFilter::of_values({"Waiting", "Stopped", "Complete", "Error"}));
    // The height depends on how many values the popup lists, and Show all is found from the bottom
    // edge, 15 above it.
    const float h = popup_height(filter_values(3));
    click(view.popup.x + 30, view.popup.y + h - 15);
    EXPECT_EQ(view.filters[3], ColumnFilter{});
    // Show all clears the filter but, unlike Enter, does not close the popup.
    EXPECT_TRUE(view.popup.open);
}

TEST_F(Popup, TypingIntoContainsFiltersAtOnceAndEnterCloses) {
    draw();
    click(mark_zone(span_of(0), view, 2, 24).x0 + 5, header_y());
    ASSERT_TRUE(view.popup.open);
    draw();  // the box takes the focus
    // Each letter gets its own frame, and the filter follows without a confirming key.
    for (const char32_t letter : {U'a', U'b', U'c'}) {
        window->push(host::TextEvent{.code_point = letter});
        draw();
    }
    EXPECT_EQ(view.filters[0], ColumnFilter::containing("abc"));
    // One Backspace for each of the three letters. The release goes with the press so that the
    // next round is a fresh press and not a held key. The emptied box must give no filter, not a
    // Contains with an empty text.
    for (int i = 0; i < 3; ++i) {
        window->push(memory::testing::press(host::Key::Backspace));
        window->push(memory::testing::release(host::Key::Backspace));
        draw();
    }
    EXPECT_EQ(view.filters[0], ColumnFilter{});
    // By now the filter is already none, so Enter has only the popup left to close.
    window->push(memory::testing::press(host::Key::Enter));
    window->push(memory::testing::release(host::Key::Enter));
    draw();
    EXPECT_FALSE(view.popup.open);
}

}  // namespace
}  // namespace harvel::ui::list::testing
