#pragma once
// The add-torrent dialog's tree of a torrent's files, as the model builds
// it (model/torrent_files/file_tree_build.h), with the dialog's flags: each
// file node wanted as `wanted` says (one per file of the list), and the
// root and its folders expanded.

#include <vector>

#include "model/torrent_files/file_node.h"
#include "torrent/metainfo/torrent_info.h"

namespace harvel::ui::dialog_tables::torrentdlg {

model::FileTree build_file_tree(const torrent::TorrentInfo& info, const std::vector<bool>& wanted);

// The file nodes' wanted flags written back by file index.
void read_wanted(const model::FileTree& tree, std::vector<bool>& wanted);

}  // namespace harvel::ui::dialog_tables::torrentdlg
