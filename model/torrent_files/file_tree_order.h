#pragma once
// The order of the add-torrent tree's children: folders before files, then
// names compared as bytes after ICU's full lower casing, a shorter name
// before a longer one that begins with it. The sort is stable, so names
// equal after lower casing ("Docs", "docs") keep the order they were made in.

#include <cstddef>

#include "model/torrent_files/file_node.h"

namespace harvel::model {

// Sorts every node's children on its own (after building or renaming).
void sort_file_tree(FileTree& tree);

}  // namespace harvel::model
