#pragma once
// A torrent row's files as the add-torrent dialog's tree: each file node
// carries its place in the view's list (not its torrent index), the ticks
// are read from the view and written back to it, and every node has the
// "Done" text of what is chosen at or below it ("Skipped" when none is).
// The "Torrent files" window and the progress window's Files page draw it
// the same way (`files_tree_box`).

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/torrents/torrent_files_view.h"
#include "model/torrent_files/file_node.h"
#include "ui/memory/interaction/area.h"

namespace harvel::ui::memory {
class WidgetUi;
}

namespace harvel::ui::progress {

// Where the tree's frame lies, in design points from `origin`, and the
// name its memory (tree, folds, scroll) is kept under in the window.
struct FilesTreeBox {
    memory::Point origin;
    float left = 0;
    float top = 0;
    float right = 0;
    float bottom = 0;
    std::string_view key;
};

// The tree drawn over the view's choice, made afresh for another row's
// list; a tick changes the view's choice unless it would leave no file
// chosen. In a finished view a file double-clicked is not ticked: its
// place in the list is the answer, for the caller to open.
std::optional<std::size_t> files_tree_box(memory::WidgetUi& ui, app::TorrentFilesView& view, const FilesTreeBox& box);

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
