#pragma once
// The add-torrent dialog's tree of a torrent's files: the root stands for
// the torrent (or, with fewer than two real files, is its one file),
// folders made from the paths' components, each folder's children in the
// tree's order. Padding files never become nodes. Each file node carries
// its index in the torrent's list and its wanted flag from `wanted`
// (one per file of the list); the root and its children start expanded.

#include <vector>

#include "model/torrent_files/file_node.h"
#include "torrent/metainfo/torrent_info.h"

namespace harvel::ui::dialog_tables::torrentdlg {

model::FileTree build_file_tree(const torrent::TorrentInfo& info, const std::vector<bool>& wanted);

// The file nodes' wanted flags written back by file index.
void read_wanted(const model::FileTree& tree, std::vector<bool>& wanted);

}  // namespace harvel::ui::dialog_tables::torrentdlg
