#pragma once
// A torrent's files as the add-torrent dialog's tree: the root (node 0) is
// a folder named after the torrent, folders come from the paths'
// components, and each file node carries its index in the torrent's list,
// so the chosen files map back to file priorities. Hidden (padding) files
// never become nodes but keep their places in the numbering. With at most
// one shown file, the root's first child takes the root's place (and the
// torrent's own folder is dropped): a torrent of one file shows that file
// as its root.

#include "model/torrent_files/file_node.h"
#include "torrent/metainfo/torrent_info.h"

namespace harvel::model {

// Every node wanted and collapsed; children sorted by sort_file_tree.
FileTree build_file_tree(const torrent::TorrentInfo& listing);

}  // namespace harvel::model
