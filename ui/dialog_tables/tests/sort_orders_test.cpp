// The lists' fixed orders: the add-torrent tree's folders first and
// names compared after full lower casing as bytes (stable for names equal
// so), connections and archive parts by number, download rows by the
// number's total order then the text, browsers by the built-in table, and
// theme files component by component.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "ui/dialog_tables/sort_orders.h"

namespace harvel::ui::dialog_tables {
namespace {

using model::FileNode;
using model::FileNodeKind;
using model::FileTree;

constexpr auto folder = FileNodeKind::Folder;
constexpr auto file = FileNodeKind::File;

struct Child {
    FileNodeKind kind;
    std::string name;
};

// The root's children's names after sorting a tree holding them.
std::vector<std::string> sorted_names(const std::vector<Child>& children) {
    FileTree tree(1);
    tree[0].name = "torrent";
    for (const Child& c : children) {
        tree[0].children.push_back(tree.size());
        tree.push_back(FileNode{.kind = c.kind, .name = c.name, .children = {}, .size = 0, .wanted = true,
                                .expanded = false, .depth = 0, .file = std::nullopt});
    }
    torrentdlg::sort_file_tree(tree);
    std::vector<std::string> names;
    for (std::size_t i : tree[0].children) names.push_back(tree[i].name);
    return names;
}

TEST(FileTreeOrder, FoldersFirstThenLowerCasedBytes) {
    struct Case {
        std::vector<Child> children;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {{{file, "b.txt"}, {folder, "Zeta"}, {file, "B.TXT"}, {folder, "alpha"}, {file, "a.txt"}},
         {"alpha", "Zeta", "a.txt", "b.txt", "B.TXT"}},
        // Names equal after lower casing keep the torrent's order.
        {{{file, "B.TXT"}, {folder, "Zeta"}, {file, "b.txt"}, {folder, "alpha"}, {file, "a.txt"}},
         {"alpha", "Zeta", "a.txt", "B.TXT", "b.txt"}},
        {{{file, "aa"}, {folder, "zz"}}, {"zz", "aa"}},
        {{{file, "a.txt"}, {file, "a"}}, {"a", "a.txt"}},
        {{{file, "file2"}, {file, "file10"}}, {"file10", "file2"}},
        {{{file, "\xC3\xA9"}, {file, "z"}}, {"z", "\xC3\xA9"}},
        // Full lower casing: capital sigma at a word's end is a final sigma
        // (U+03C2), which sorts before the small sigma (U+03C3).
        {{{file, "\xCE\xB1\xCF\x83"}, {file, "\xCE\x91\xCE\xA3"}}, {"\xCE\x91\xCE\xA3", "\xCE\xB1\xCF\x83"}},
        {{{file, "only"}}, {"only"}},
    };
    for (const Case& c : cases) EXPECT_EQ(sorted_names(c.children), c.expected);
}

TEST(FileTreeOrder, EveryFolderIsSortedOnItsOwn) {
    // root → [file "b", folder "Sub" → [file "y", file "X"]]
    FileTree tree(4);
    tree[0] = FileNode{.kind = folder, .name = "t", .children = {1, 2}, .size = 0, .wanted = true, .expanded = true, .depth = 0, .file = std::nullopt};
    tree[1] = FileNode{.kind = file, .name = "b", .children = {}, .size = 0, .wanted = true, .expanded = false, .depth = 0, .file = std::nullopt};
    tree[2] = FileNode{.kind = folder, .name = "Sub", .children = {3, 4}, .size = 0, .wanted = true, .expanded = false, .depth = 0, .file = std::nullopt};
    tree[3] = FileNode{.kind = file, .name = "y", .children = {}, .size = 0, .wanted = true, .expanded = false, .depth = 1, .file = std::nullopt};
    tree.push_back(FileNode{.kind = file, .name = "X", .children = {}, .size = 0, .wanted = true, .expanded = false, .depth = 1, .file = std::nullopt});
    torrentdlg::sort_file_tree(tree);
    EXPECT_EQ(tree[0].children, (std::vector<std::size_t>{2, 1}));
    EXPECT_EQ(tree[2].children, (std::vector<std::size_t>{4, 3}));
    EXPECT_TRUE(torrentdlg::file_tree_before(tree, 2, 1));
    EXPECT_FALSE(torrentdlg::file_tree_before(tree, 1, 1));
}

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
