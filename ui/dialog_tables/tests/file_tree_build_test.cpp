// The add-torrent tree of a torrent's file list: folders from the paths,
// folders first and names in lower case at each level, sizes summed up the
// folders, padding files left out while file indexes keep counting them,
// the wanted flags read and written back by index, and a torrent of one
// real file as that file alone.

#include <gtest/gtest.h>

#include "ui/dialog_tables/tree/file_tree_build.h"

namespace harvel::ui::dialog_tables::torrentdlg {
namespace {

torrent::TorrentInfo info_of(std::vector<torrent::TorrentFile> files) {
    return {.name = "show", .info_hash = "aa", .files = std::move(files), .metainfo = {}, .peers = {},
            .piece_length = 16384};
}

TEST(FileTreeBuild, FoldersComeFirstSizesAddUpAndPaddingIsLeftOut) {
    const auto info = info_of({{"b.mkv", 10, false},
                               {".pad/6", 6, true},
                               {"Extras/z.srt", 1, false},
                               {"A.mkv", 20, false},
                               {"Extras/deep/x.txt", 2, false}});
    std::vector<bool> wanted{true, false, false, true, true};
    model::FileTree tree = build_file_tree(info, wanted);
    ASSERT_EQ(tree.size(), 7U) << "root, Extras, deep and four files";
    EXPECT_EQ(tree[0].name, "show");
    EXPECT_EQ(tree[0].size, 33U);
    std::vector<std::string> top;
    for (const std::size_t child : tree[0].children) top.push_back(tree[child].name);
    EXPECT_EQ(top, (std::vector<std::string>{"Extras", "A.mkv", "b.mkv"}));
    const model::FileNode& extras = tree[tree[0].children[0]];
    EXPECT_EQ(extras.size, 3U);
    EXPECT_TRUE(extras.expanded) << "the root's children start open";
    EXPECT_EQ(model::node_check_state(tree, 0), model::CheckState::Mixed);
    const model::FileNode& a = tree[tree[0].children[1]];
    EXPECT_EQ(a.file, 3U) << "the index counts the padding file";

    model::set_files_wanted(tree, 0, true);
    read_wanted(tree, wanted);
    EXPECT_EQ(wanted, (std::vector<bool>{true, false, true, true, true})) << "padding stays unwanted";
}

TEST(FileTreeBuild, OneRealFileIsTheWholeTree) {
    const model::FileTree tree = build_file_tree(info_of({{"film.mkv", 5, false}, {".pad/3", 3, true}}), {true, false});
    ASSERT_EQ(tree.size(), 1U);
    EXPECT_EQ(tree[0].kind, model::FileNodeKind::File);
    EXPECT_EQ(tree[0].name, "film.mkv");
    EXPECT_EQ(tree[0].file, 0U);
    EXPECT_TRUE(tree[0].wanted);
}

}  // namespace
}  // namespace harvel::ui::dialog_tables::torrentdlg
