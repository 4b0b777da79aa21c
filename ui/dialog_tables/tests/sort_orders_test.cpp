// The lists' fixed orders: connections and archive parts by number,
// download rows by the number's total order then the text, browsers by
// the built-in table, and theme files component by component.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "ui/dialog_tables/sort_orders.h"

namespace harvel::ui::dialog_tables {
namespace {

TEST(NumberOrders, ConnectionsAndArchivePartsSmallestFirst) {
    const std::vector<std::uint32_t> connections{2, 0, 1};
    EXPECT_EQ(connection_order(connections), (std::vector<std::size_t>{1, 2, 0}));
    const std::vector<std::uint32_t> parts{4000000000u, 3, 3, 1};
    EXPECT_EQ(archive_part_order(parts), (std::vector<std::size_t>{3, 1, 2, 0}));
}

TEST(DownloadRowOrder, TotalOrderOfTheNumberThenTheText) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const std::vector<DownloadSortKey> keys{
        {nan, ""}, {0.0, ""}, {-0.0, ""}, {-inf, ""}, {-nan, ""}, {inf, ""}, {-1.5, ""}, {2.0, "b"}, {2.0, "a"},
    };
    // −NaN, −∞, −1.5, −0, 0, 2 "a", 2 "b", ∞, NaN
    EXPECT_EQ(download_row_order(keys, SortDirection::Ascending),
              (std::vector<std::size_t>{4, 3, 6, 2, 1, 8, 7, 5, 0}));
    EXPECT_EQ(download_row_order(keys, SortDirection::Descending),
              (std::vector<std::size_t>{0, 5, 7, 8, 1, 2, 6, 3, 4}));
    EXPECT_EQ(download_row_order(keys, std::nullopt), (std::vector<std::size_t>{0, 1, 2, 3, 4, 5, 6, 7, 8}));

    // Rows equal in both keys keep list order in either direction; text
    // bytes compare unsigned, a proper prefix first.
    const std::vector<DownloadSortKey> ties{{1, "x"}, {0, "\xC3\xA9"}, {1, "x"}, {0, "z"}, {0, "zz"}};
    EXPECT_EQ(download_row_order(ties, SortDirection::Ascending), (std::vector<std::size_t>{3, 4, 1, 0, 2}));
    EXPECT_EQ(download_row_order(ties, SortDirection::Descending), (std::vector<std::size_t>{0, 2, 1, 4, 3}));
}

TEST(BrowserOrder, TheBuiltInTableFirstTheRestAsFound) {
    std::vector<std::string> names{"Waterfox", "Other", "google chrome", "Google Chrome", "Another", "Chromium"};
    sort_browser_names(names);
    EXPECT_EQ(names, (std::vector<std::string>{"Google Chrome", "Chromium", "Waterfox", "Other", "google chrome",
                                               "Another"}));
}

TEST(ThemeOrder, ComponentByComponent) {
    std::vector<std::string> paths{"/t/a-b/x.theme", "/t/a/x.theme", "/t/a", "/t/B.theme", "/t/a/x.theme"};
    sort_theme_paths(paths);
    // "/" is not compared: "a" before "a-b" although '-' < '/'.
    EXPECT_EQ(paths, (std::vector<std::string>{"/t/B.theme", "/t/a", "/t/a/x.theme", "/t/a/x.theme", "/t/a-b/x.theme"}));
}

}  // namespace
}  // namespace harvel::ui::dialog_tables
