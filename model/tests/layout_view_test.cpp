// The column layout and the tree's selection: the reading rules as one
// table each, widths written as the shortest text of their float, what a
// stored layout becomes when the list takes it, and the sort a header click
// gives.

#include "model/records/layout.h"
#include "model/records/view.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "model/tests/record_rig.h"

namespace harvel::model {
namespace {

using Order = std::vector<std::uint64_t>;
const Order default_order{9, 0, 1, 2, 3, 4, 5, 12, 10, 11, 6, 8, 7};

TEST(LayoutReading, TheReaderTakesAnyNumbersOfTheRightTypes) {
    const rig::ReadCase<Layout> cases[] = {
        {R"({"order": [0, 1, 99], "widths": [5, 1.5], "visible": [false]})", "",
         [](const Layout& l) {
             EXPECT_EQ(l.order, (Order{0, 1, 99}));
             EXPECT_EQ(l.widths, (std::vector<float>{5, 1.5f}));
             EXPECT_FALSE(l.sort);
             EXPECT_FALSE(l.status_fits);
         }},
        {R"({"order": [], "widths": [null], "visible": [], "sort": [13, true], "status_fits": null})", "",
         [](const Layout& l) {
             EXPECT_TRUE(std::isnan(l.widths.at(0)));
             EXPECT_EQ(l.sort, (ColumnSort{13, true}));
         }},
        {R"([[0], [20], [true], null])", "", [](const Layout& l) { EXPECT_EQ(l.order, Order{0}); }},
        {R"([[0], [20], [true]])", "invalid length 3, expected struct Layout with 5 elements"},
        {R"({"widths": [], "visible": []})", "missing field `order`"},
        {R"({"order": [], "visible": []})", "missing field `widths`"},
        {R"({"order": [-1], "widths": [], "visible": []})", "invalid value"},
        {R"({"order": [], "widths": ["wide"], "visible": []})", "invalid type: string"},
        {R"({"order": [], "widths": [], "visible": [1]})", "invalid type: integer"},
        {R"({"order": [], "widths": [], "visible": [], "sort": [1]})", "invalid length 1"},
    };
    rig::read_each<Layout>(cases);
}

TEST(LayoutWriting, WidthsAreTheShortestTextOfTheirFloat) {
    Layout layout = default_layout();
    layout.widths[0] = 132.1f;
    layout.widths[1] = std::numeric_limits<float>::infinity();
    layout.sort = ColumnSort{2, false};
    const std::string written = rig::indented(layout);
    EXPECT_NE(written.find("\"widths\": [\n    132.1,\n    null,\n    75,"), std::string::npos) << written;
    auto keys = rig::python_keys(written);
    ASSERT_TRUE(keys) << keys.error();
    EXPECT_EQ(*keys, rig::table_keys<Layout>());

    const Layout back = rig::read_text<Layout>(written).value();
    EXPECT_EQ(back.widths[0], 132.1f);
    EXPECT_EQ(rig::indented(back), written);
    EXPECT_EQ(apply_layout(back).widths[1], 20.0f);  // the column's default again
}

TEST(LayoutApplying, AStoredLayoutAsTheListTakesIt) {
    struct Case {
        const char* name;
        Layout stored;
        std::function<void(const Layout&)> check;
    };
    auto stored = [](Order order) {
        Layout layout = default_layout();
        layout.order = std::move(order);
        layout.status_fits.reset();
        return layout;
    };
    auto with = [](Layout layout, auto change) {
        change(layout);
        return layout;
    };
    const Case cases[] = {
        {"every column in another order", stored({12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0}),
         [](const Layout& l) { EXPECT_EQ(l.order, (Order{12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0})); }},
        {"an order from before columns 8 to 12", stored({0, 1, 2, 3, 4, 5, 6, 7}),
         [&](const Layout& l) { EXPECT_EQ(l.order, default_order); }},
        {"an order without column 5", with(stored({0, 1, 2, 3, 4, 6, 7}), [](Layout& l) { l.widths[2] = 300; }),
         [](const Layout& l) { EXPECT_EQ(l, default_layout()); }},
        {"a column twice", with(stored({0, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}), [](Layout& l) { l.widths[2] = 300; }),
         [](const Layout& l) { EXPECT_EQ(l, default_layout()); }},
        {"a column above 12", stored({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 13}),
         [](const Layout& l) { EXPECT_EQ(l, default_layout()); }},
        {"a narrow width and a short widths array",
         with(stored(default_order), [](Layout& l) { l.widths = {5, 20, 75, 132, 75, 95, 65, 200, 145, 70}; }),
         [](const Layout& l) {
             EXPECT_EQ(l.widths[0], 16.0f);
             EXPECT_EQ(l.widths[9], 70.0f);
             EXPECT_EQ(l.widths[10], 64.0f);
             EXPECT_EQ(l.widths[12], 100.0f);
         }},
        {"file names hidden and a short visible array",
         with(stored(default_order), [](Layout& l) { l.visible = {false, false}; }),
         [](const Layout& l) {
             EXPECT_TRUE(l.visible[0]);
             EXPECT_FALSE(l.visible[1]);
             EXPECT_TRUE(l.visible[12]);
         }},
        {"a sort beyond the columns", with(stored(default_order), [](Layout& l) { l.sort = ColumnSort{13, true}; }),
         [](const Layout& l) { EXPECT_FALSE(l.sort); }},
        {"a sort on a column", with(stored(default_order), [](Layout& l) { l.sort = ColumnSort{12, false}; }),
         [](const Layout& l) { EXPECT_EQ(l.sort, (ColumnSort{12, false})); }},
        {"no status_fits and the old narrow status",
         with(stored(default_order), [](Layout& l) { l.widths[3] = 65; }),
         [](const Layout& l) {
             EXPECT_EQ(l.widths[3], 132.0f);
             EXPECT_EQ(l.status_fits, true);
         }},
        {"no status_fits and another status width",
         with(stored(default_order), [](Layout& l) { l.widths[3] = 90; }),
         [](const Layout& l) {
             EXPECT_EQ(l.widths[3], 90.0f);
             EXPECT_EQ(l.status_fits, false);
         }},
        {"status kept wide from a narrow width",
         with(stored(default_order), [](Layout& l) {
             l.widths[3] = 40;
             l.status_fits = true;
         }),
         [](const Layout& l) { EXPECT_EQ(l.widths[3], 132.0f); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.check(apply_layout(c.stored));
    }
}

TEST(LayoutSort, AHeaderClickCyclesAscendingDescendingNone) {
    EXPECT_EQ(next_sort(std::nullopt, 4), (ColumnSort{4, true}));
    EXPECT_EQ(next_sort(ColumnSort{4, true}, 4), (ColumnSort{4, false}));
    EXPECT_EQ(next_sort(ColumnSort{4, false}, 4), std::nullopt);
    EXPECT_EQ(next_sort(ColumnSort{4, false}, 2), (ColumnSort{2, true}));
}

struct ViewCase {
    const char* text;
    std::string fails;
    View expected = {};
};

TEST(ViewForm, EachSelectionReadsAndWritesInItsForm) {
    const ViewCase cases[] = {
        {R"("All")", "", View{}},
        {R"({"All": null})", "", View{}},
        {R"({"Cat": "Music"})", "", View::of_category({CategoryKind::Music, 0})},
        {R"({"Cat": {"Custom": 4}})", "", View::of_category(Category::custom(4))},
        {R"({"Unfinished": null})", "", View{ViewKind::Unfinished, std::nullopt, 0}},
        {R"({"Finished": "Video"})", "", View{ViewKind::Finished, Category{CategoryKind::Video, 0}, 0}},
        {R"({"Queue": 1})", "", View::of_queue(1)},
        {R"("Finished")", "invalid type: unit variant"},
        {R"("Cat")", "invalid type: unit variant"},
        {R"({"Cat": null})", "invalid type: null"},
        {R"("Recent")", "unknown variant `Recent`, expected one of `All`, `Cat`, `Unfinished`, `Finished`, `Queue`"},
        {R"({"Queue": 1, "All": null})", "invalid value"},
        {R"({"Queue": -1})", "invalid value"},
    };
    for (const ViewCase& c : cases) {
        SCOPED_TRACE(c.text);
        for (bool parsed : {false, true}) {
            View view;
            auto sink = json::sink_for(view);
            auto read = parsed ? json::read_value(nlohmann::ordered_json::parse(c.text), *sink)
                               : json::read_json(c.text, *sink);
            if (!c.fails.empty()) {
                ASSERT_FALSE(read);
                EXPECT_EQ(read.error().what.rfind(c.fails, 0), 0u) << read.error().what;
                continue;
            }
            ASSERT_TRUE(read) << read.error().what;
            EXPECT_EQ(view, c.expected);
            std::string written;
            json::CompactWriter writer(written);
            json::write_value(writer, view);
            View again;
            ASSERT_TRUE(json::read_json(written, *json::sink_for(again))) << written;
            EXPECT_EQ(again, view) << written;
        }
    }
}

}  // namespace
}  // namespace harvel::model
