// The add-torrent tree built from torrents made by python3-libtorrent
// (tests/data/file_tree/make_fixtures.py, which also dumps each file list as
// libtorrent reads it): folders twin in all but case stay apart in the
// order they were made, folders before files, sizes summed up the tree,
// padding left out while the file numbers count it, and a torrent of one
// shown file shows that file as the root. Then the order itself: folders
// first, names compared after full lower casing as bytes, stable.

#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "model/torrent_files/file_tree_build.h"
#include "model/torrent_files/file_tree_order.h"
#include "torrent/metainfo/metainfo.h"

namespace harvel::model {
namespace {

std::string fixture_bytes(const std::string& name) {
    std::ifstream in(std::string(HARVEL_TEST_DATA) + "/file_tree/" + name, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// The JSON dump of the torrent's file list, as the listing.
torrent::TorrentInfo listing_of(const std::string& name) {
    const auto dump = nlohmann::json::parse(fixture_bytes(name + ".json"));
    torrent::TorrentInfo listing{.name = dump.at("name").get<std::string>(), .info_hash = {}, .files = {},
                                 .metainfo = {}, .peers = {}, .piece_length = 0};
    for (const auto& entry : dump.at("files")) {
        listing.files.push_back({.path = entry.at("path").get<std::string>(),
                                 .size = entry.at("size").get<std::uint64_t>(),
                                 .padding = entry.at("hidden").get<bool>()});
    }
    return listing;
}

std::vector<std::string> child_names(const FileTree& tree, std::size_t node) {
    std::vector<std::string> names;
    for (const std::size_t child : tree[node].children) names.push_back(tree[child].name);
    return names;
}

TEST(torrent_file_tree, OurReaderListsTheTorrentAsLibtorrentDoes) {
    for (const std::string name : {"cases", "single"}) {
        const auto read = torrent::read_torrent_info(fixture_bytes(name + ".torrent"));
        ASSERT_TRUE(read.has_value()) << name;
        const torrent::TorrentInfo listing = listing_of(name);
        EXPECT_EQ(read->name, listing.name);
        EXPECT_EQ(read->files, listing.files) << name;
    }
}

TEST(torrent_file_tree, CaseTwinFoldersKeepTheirOrderBeforeTheFile) {
    const FileTree tree = build_file_tree(listing_of("cases"));
    ASSERT_EQ(tree.size(), 6U) << "root, two folders, three shown files";
    EXPECT_EQ(tree[0].name, "cases");
    EXPECT_EQ(tree[0].depth, 0U);
    EXPECT_EQ(child_names(tree, 0), (std::vector<std::string>{"docs", "Docs", "root.txt"}));
    EXPECT_EQ(tree[0].size, 600U) << "the padding's bytes are not counted";
    struct Case {
        std::size_t top;  // position among the root's children
        std::string file;
        std::uint64_t size;
        std::size_t index;  // in the torrent's list
    };
    const Case cases[] = {{0, "a.txt", 200, 0}, {1, "b.txt", 100, 1}};
    for (const Case& c : cases) {
        const FileNode& dir = tree[tree[0].children[c.top]];
        EXPECT_EQ(dir.kind, FileNodeKind::Folder);
        EXPECT_EQ(dir.size, c.size);
        EXPECT_EQ(dir.depth, 1U);
        ASSERT_EQ(dir.children.size(), 1U);
        const FileNode& leaf = tree[dir.children[0]];
        EXPECT_EQ(leaf.name, c.file);
        EXPECT_EQ(leaf.kind, FileNodeKind::File);
        EXPECT_EQ(leaf.depth, 2U);
        EXPECT_EQ(leaf.file, c.index);
    }
    const FileNode& root_file = tree[tree[0].children[2]];
    EXPECT_EQ(root_file.file, 3U) << "the padding file keeps its number";
    EXPECT_EQ(root_file.size, 300U);
    EXPECT_EQ(node_check_state(tree, 0), CheckState::Checked);
}

TEST(torrent_file_tree, OneShownFileBesidePaddingIsTheRoot) {
    const FileTree tree = build_file_tree(listing_of("single"));
    ASSERT_FALSE(tree.empty());
    EXPECT_EQ(tree[0].kind, FileNodeKind::File);
    EXPECT_EQ(tree[0].name, "film.mkv");
    EXPECT_EQ(tree[0].file, 0U);
    EXPECT_EQ(tree[0].size, 5000U);
    EXPECT_EQ(tree[0].depth, 0U);
    EXPECT_EQ(tree.size(), 1U) << "the torrent's own folder is gone";
    EXPECT_EQ(node_check_state(tree, 0), CheckState::Checked);
}

TEST(torrent_file_tree, OneFileDeepInFoldersLiftsItsFolderLevelByLevel) {
    torrent::TorrentInfo listing{.name = "t", .info_hash = {}, .files = {{"a/b/c.bin", 7, false}, {"z.bin", 0, true}},
                                 .metainfo = {}, .peers = {}, .piece_length = 0};
    const FileTree tree = build_file_tree(listing);
    ASSERT_EQ(tree.size(), 3U);
    EXPECT_EQ(tree[0].name, "a");
    EXPECT_EQ(tree[0].depth, 0U);
    const FileNode& b = tree.at(tree[0].children.at(0));
    EXPECT_EQ(b.name, "b");
    EXPECT_EQ(b.depth, 1U);
    const FileNode& c = tree.at(b.children.at(0));
    EXPECT_EQ(c.name, "c.bin");
    EXPECT_EQ(c.depth, 2U);
    EXPECT_EQ(c.size, 7U);
    EXPECT_EQ(listed_nodes(tree).size(), 1U) << "a collapsed folder shows one row";
}

TEST(torrent_file_tree, NoShownFileLeavesTheRootAlone) {
    torrent::TorrentInfo listing{.name = "t", .info_hash = {}, .files = {{".pad/1", 1, true}}, .metainfo = {},
                                 .peers = {}, .piece_length = 0};
    const FileTree tree = build_file_tree(listing);
    ASSERT_EQ(tree.size(), 1U);
    EXPECT_EQ(tree[0].kind, FileNodeKind::Folder);
    EXPECT_EQ(tree[0].name, "t");
}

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
    sort_file_tree(tree);
    std::vector<std::string> names;
    for (std::size_t i : tree[0].children) names.push_back(tree[i].name);
    return names;
}

TEST(torrent_file_tree_order, FoldersFirstThenLowerCasedBytes) {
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

TEST(torrent_file_tree_order, EveryFolderIsSortedOnItsOwn) {
    // root → [file "b", folder "Sub" → [file "y", file "X"]]
    FileTree tree(4);
    tree[0] = FileNode{.kind = folder, .name = "t", .children = {1, 2}, .size = 0, .wanted = true, .expanded = true, .depth = 0, .file = std::nullopt};
    tree[1] = FileNode{.kind = file, .name = "b", .children = {}, .size = 0, .wanted = true, .expanded = false, .depth = 0, .file = std::nullopt};
    tree[2] = FileNode{.kind = folder, .name = "Sub", .children = {3, 4}, .size = 0, .wanted = true, .expanded = false, .depth = 0, .file = std::nullopt};
    tree[3] = FileNode{.kind = file, .name = "y", .children = {}, .size = 0, .wanted = true, .expanded = false, .depth = 1, .file = std::nullopt};
    tree.push_back(FileNode{.kind = file, .name = "X", .children = {}, .size = 0, .wanted = true, .expanded = false, .depth = 1, .file = std::nullopt});
    sort_file_tree(tree);
    EXPECT_EQ(tree[0].children, (std::vector<std::size_t>{2, 1}));
    EXPECT_EQ(tree[2].children, (std::vector<std::size_t>{4, 3}));
}

}  // namespace
}  // namespace harvel::model
