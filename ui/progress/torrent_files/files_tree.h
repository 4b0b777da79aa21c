#pragma once
// A torrent row's files as the add-torrent dialog's tree: each file node
// carries its place in the view's list (not its torrent index), the ticks
// are read from the view and written back to it, and every node has the
// "Done" text of what is chosen at or below it ("Skipped" when none is).

#include <string>
#include <vector>

#include "app/torrents/torrent_files_view.h"
#include "model/torrent_files/file_node.h"

namespace harvel::ui::progress {

// Rooted at the view's name, its folders expanded.
model::FileTree files_tree(const app::TorrentFilesView& view);
// Each file node ticked as its file is chosen in the view.
void ticks_from_view(model::FileTree& tree, const app::TorrentFilesView& view);
// The ticks as the view's choice; nothing written (false) when they
// leave no file chosen.
bool ticks_to_view(const model::FileTree& tree, app::TorrentFilesView& view);
// One text per node.
std::vector<std::string> done_texts(const model::FileTree& tree, const app::TorrentFilesView& view);

}  // namespace harvel::ui::progress
