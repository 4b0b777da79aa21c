// The column header in the headless window: resizing, moving, fitting,
// sorting and opening a filter popup, each a case of one table driven by
// the pointer; and the widening of columns for a Japanese interface.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "list_support.h"
#include "model/filters/column_filters.h"
#include "ui/memory/labels/label.h"

namespace harvel::ui::list::testing {
namespace {

// Ten points left of the centre: a 75-point column spanning 152 to 226 gives 179. The sort cases
// click there and do sort, so the point must stay clear of both the edge grips and the funnel.
float middle(const ColumnSpan& span) { return (span.left + span.right) / 2 - 10; }
// A span includes its right end and the next one starts a point later, so this falls between the
// two: 151 and 152 give 151.5.
float edge(const ColumnSpan& span) { return span.right + 0.5f; }

// act arranges the view and drives the pointer, and may hold expectations about the steps on the
// way; check looks at the state after the last frame. Both get the fixture itself, so a change
// made in act is what check reads.
struct HeaderCase {
    const char* what;
    std::function<void(ListTest&)> act;
    std::function<void(ListTest&)> check;
};

using Sort = std::optional<model::ColumnSort>;

class Header : public ListTest {};

TEST_F(Header, PointerCases) {
    // Captured by reference in several checks, so it has to outlive the table. Expectations built
    // from it follow a change of the default layout; the literal orders and widths do not.
    const model::Layout defaults = model::default_layout();
    const HeaderCase cases[] = {
        {"resizing Status to 3 points gives 16 and clears status fits",
         [](ListTest& t) {
             const ColumnSpan s = t.span_of(3);
             // Status is 132 points wide, so 129 to the left asks for 3, and the least width of 16
             // takes over.
             t.drag(edge(s), edge(s) - 129, t.header_y());
         },
         [](ListTest& t) {
             EXPECT_EQ(t.view.layout.widths[3], 16);
             EXPECT_FALSE(t.view.status_fits());
         }},
        {"widening a column by its edge follows the pointer in whole points",
         [](ListTest& t) {
             const ColumnSpan s = t.span_of(2);
             // The extra 0.4 shows that a width stays a whole number: 30.4 points of travel add
             // 30.
             t.drag(edge(s), edge(s) + 30.4f, t.header_y());
         },
         [&](ListTest& t) { EXPECT_EQ(t.view.layout.widths[2], defaults.widths[2] + 30); }},
        {"a 4-point drag moves nothing",
         [](ListTest& t) {
             const ColumnSpan s = t.span_of(2);
             t.drag(middle(s), middle(s) + 4, t.header_y());
         },
         [&](ListTest& t) {
             EXPECT_EQ(t.view.layout.order, defaults.order);
             // The mode has to be back at none after the release, or the next pointer move would
             // still belong to this drag.
             EXPECT_EQ(t.view.drag.mode, HeaderDrag::Mode::none);
         }},
        {"a column dropped on another boundary moves there and sorts nothing",
         [](ListTest& t) {
             const ColumnSpan size = t.span_of(2);
             // Three points into File Name is nearest to the boundary before it, so column 2 goes
             // from fourth place to second, behind Source (9).
             t.drag(middle(size), t.span_of(0).left + 3, t.header_y());
         },
         [](ListTest& t) {
             const std::vector<std::uint64_t> expected{9, 2, 0, 1, 3, 4, 5, 12, 10, 11, 6, 8, 7};
             EXPECT_EQ(t.view.layout.order, expected);
             EXPECT_FALSE(t.view.layout.sort.has_value());
         }},
        {"a column dropped on its own place keeps the order",
         [](ListTest& t) {
             const ColumnSpan size = t.span_of(2);
             // Twelve points are enough to count as a drag, unlike the 4 above, but the nearest
             // boundary is still the column's own. The empty sort shows that the release was not
             // taken for a click on the title.
             t.drag(size.left + 20, size.left + 32, t.header_y());
         },
         [&](ListTest& t) {
             EXPECT_EQ(t.view.layout.order, defaults.order);
             EXPECT_FALSE(t.view.layout.sort.has_value());
         }},
        {"a drop past the last column lands it last among the visible ones",
         [](ListTest& t) {
             // Narrow enough that the last column ends inside the window.
             t.view.layout.visible[7] = false;
             t.view.layout.visible[8] = false;
             t.view.layout.widths[0] = 100;
             t.view.layout.widths[6] = 64;  // a user's width, which dates do not widen
             // A frame runs with the new widths before the pointer acts, so the press meets
             // columns that are already laid out this way.
             t.draw();
             t.drag(middle(t.span_of(2)), 895, t.header_y());
         },
         [](ListTest& t) {
             // Column 2 lands behind 6, the last one still shown. The hidden 8 and 7 keep their
             // places after it, so showing them again brings them back at the end.
             const std::vector<std::uint64_t> expected{9, 0, 1, 3, 4, 5, 12, 10, 11, 6, 2, 8, 7};
             EXPECT_EQ(t.view.layout.order, expected);
         }},
        {"three clicks on a title cycle ascending, descending, no sort",
         [](ListTest& t) {
             // Sorting leaves the column where it is, so one x serves all three clicks. click()
             // lets a second pass after each, which keeps them from pairing up as a double-click.
             const float x = middle(t.span_of(2));
             t.click(x, t.header_y());
             EXPECT_EQ(t.view.layout.sort, Sort(model::ColumnSort{2, true}));
             t.click(x, t.header_y());
             EXPECT_EQ(t.view.layout.sort, Sort(model::ColumnSort{2, false}));
             t.click(x, t.header_y());
         },
         [](ListTest& t) { EXPECT_EQ(t.view.layout.sort, Sort()); }},
        {"a click on another title starts ascending",
         [](ListTest& t) {
             // Column 2 starts out descending, so a click that merely advanced the old state would
             // give no sort instead of ascending.
             t.view.layout.sort = model::ColumnSort{2, false};
             t.draw();
             t.click(middle(t.span_of(0)), t.header_y());
         },
         [](ListTest& t) {
             EXPECT_EQ(t.view.layout.sort, Sort(model::ColumnSort{0, true}));
             EXPECT_TRUE(t.outcome.sort_changed || t.view.layout.sort.has_value());
         }},
        {"a click within 4 points of an edge never sorts",
         [](ListTest& t) { t.click(edge(t.span_of(2)) + 3.5f, t.header_y()); },
         [](ListTest& t) { EXPECT_EQ(t.view.layout.sort, Sort()); }},
        {"a double-click on an edge fits the column on its left",
         [](ListTest& t) {
             t.view.layout.widths[0] = 400;
             t.draw();
             // Two points left of the edge is still on the grip. The width of 400 set before is
             // far more than the texts need, so the fit has to shrink the column.
             t.double_click(edge(t.span_of(0)) - 2, t.header_y());
         },
         [](ListTest& t) {
             float expected = 0;
             // Texts can only be measured through a WidgetUi, which needs an open frame. The frame
             // goes straight to the window and does not draw the list, so the width under test
             // stays as the double-click left it.
             t.window->frame([&](host::Ui& host) {
                 memory::WidgetUi ui(host, &t.text_engine());
                 std::vector<float> cells;
                 for (const ListRow& row : t.rows)
                     cells.push_back(memory::winui::body_text_width(ui, wrapped_cell(0, row.cell(0))));
                 expected = fitted_width(0, memory::winui::body_text_width(ui, "File Name"), cells);
             });
             EXPECT_EQ(t.view.layout.widths[0], expected);
             EXPECT_LT(expected, 400);
             EXPECT_EQ(t.view.layout.sort, Sort());
         }},
        {"fitting Source gives its default width whatever its cells",
         [](ListTest& t) {
             // Any width other than the default would do; without it the check would pass even if
             // the double-click did nothing.
             t.view.layout.widths[9] = 140;
             t.draw();
             t.double_click(edge(t.span_of(9)), t.header_y());
         },
         [&](ListTest& t) { EXPECT_EQ(t.view.layout.widths[9], defaults.widths[9]); }},
        {"fitting Status clears status fits",
         [](ListTest& t) { t.double_click(edge(t.span_of(3)), t.header_y()); },
         [](ListTest& t) {
             EXPECT_FALSE(t.view.status_fits());
             EXPECT_GE(t.view.layout.widths[3], 16);
         }},
        {"a narrow column's funnel zone opens its popup, though no funnel shows yet",
         [](ListTest& t) {
             // Q is only 20 points wide, so 8 points in is already the funnel's zone and not the
             // title. The empty sort in the check confirms it.
             const ColumnSpan q = t.span_of(1);
             t.click(q.left + 8, t.header_y());
         },
         [](ListTest& t) {
             EXPECT_TRUE(t.view.popup.open);
             EXPECT_EQ(t.view.popup.column, 1u);
             EXPECT_EQ(t.view.layout.sort, Sort());
         }},
        {"a second click on the funnel closes the popup",
         [](ListTest& t) {
             const Rect zone = mark_zone(t.span_of(2), t.view, 2, 24);
             t.click(zone.x0 + 5, t.header_y());
             EXPECT_TRUE(t.view.popup.open);
             // The popup's own mark does not count as an outside press. If it did, the press could
             // close the popup and the same click open it again.
             t.click(zone.x0 + 5, t.header_y());
         },
         [](ListTest& t) {
             EXPECT_FALSE(t.view.popup.open);
             EXPECT_EQ(t.view.layout.sort, Sort());
         }},
    };
    // fresh() renews the window and the view but not rows, selection, focused or after, so a case
    // that changes one of those hands it on to the cases below. The trace puts the case's name on
    // a failure, since all share one test.
    for (const HeaderCase& c : cases) {
        SCOPED_TRACE(c.what);
        fresh();
        c.act(*this);
        c.check(*this);
    }
}

TEST_F(Header, JapaneseTitlesWidenOnlyColumnsAtTheirDefaultWidth) {
    // A pseudo-catalogue: two long titles, the others as in English.
    const auto japanese = [](std::uint64_t column) -> std::string {
        if (column == 2) return "ファイルサイズの合計";
        if (column == 8) return "追加された日付と時刻の一覧";
        if (column == 1) return "キューに入っているかどうか";
        return std::string(model::column_titles[column]);
    };
    draw();
    view.layout.widths[8] = 146;  // the user's width, one point off the default
    view.layout.sort = model::ColumnSort{2, true};
    float size_title = 0;
    // The expected width and the widening use the same measure in the same frame, so the
    // comparison can be exact.
    window->frame([&](host::Ui& host) {
        memory::WidgetUi ui(host, &engine());
        size_title = memory::winui::body_text_width(ui, japanese(2));
        widen_for_language(view, "ja",
                           [&](std::uint64_t c) { return memory::winui::body_text_width(ui, japanese(c)); });
    });
    // The title gets 11 + 28 points here, against 25 for a column without the sort (200 gives 225
    // below), so the arrow accounts for 14.
    EXPECT_EQ(view.layout.widths[2], std::ceil(size_title + 11 + 28));  // the sort column makes room for its arrow
    EXPECT_GT(view.layout.widths[2], 75);
    EXPECT_EQ(view.layout.widths[8], 146);
    EXPECT_EQ(view.layout.widths[1], 20);   // Q keeps its width
    EXPECT_EQ(view.layout.widths[0], 150);  // its title fits already

    // Persian widens as well, for its titles and for its widest size text.
    ListView persian;
    widen_for_language(
        persian, "fa", [](std::uint64_t c) { return c == 8 ? 200.0f : 10.0f; },
        [](std::uint64_t c) { return c == size_column ? 120.0f : 0.0f; });
    // Whichever needs more wins: the title asks for 10 + 25 = 35, the size text for 120 + 14 =
    // 134.
    EXPECT_EQ(persian.layout.widths[size_column], 134) << "the size text and its margins";
    EXPECT_EQ(persian.layout.widths[8], 225);
    EXPECT_EQ(persian.layout.widths[0], 150) << "what fits keeps its width";

    ListView english;
    widen_for_language(english, "en", [](std::uint64_t) { return 500.0f; });
    // Titles of 500 points change nothing in English, so title widths do not count there. The cell
    // widths passed next still do: 120 + 14 = 134.
    EXPECT_EQ(english.layout.widths, model::default_layout().widths);
    // English titles fit, but a date can be wider than its column.
    widen_for_language(
        english, "en", [](std::uint64_t) { return 500.0f; },
        [](std::uint64_t c) { return c == last_try_column ? 120.0f : 0.0f; });
    EXPECT_EQ(english.layout.widths[last_try_column], 134);
    EXPECT_EQ(english.layout.widths[0], 150);
}

}  // namespace
}  // namespace harvel::ui::list::testing
