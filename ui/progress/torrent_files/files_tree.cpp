#include "ui/progress/torrent_files/files_tree.h"

#include <algorithm>

#include "app/helpers/table_cells.h"
#include "ui/dialog_tables/tree/file_tree_build.h"

namespace harvel::ui::progress {
namespace {

// What is chosen at or below a node.
struct Chosen {
    std::uint64_t size = 0;
    std::uint64_t done = 0;
    bool any = false;
};

Chosen chosen_below(const model::FileTree& tree, const app::TorrentFilesView& view, std::size_t node,
                    std::vector<std::string>& texts) {
    Chosen chosen;
    const model::FileNode& at = tree[node];
    if (at.file) {
        const app::TorrentFilesEntry& file = view.files.at(*at.file);
        if (file.selected) chosen = {file.size, std::min(file.done, file.size), true};
    }
    for (const std::size_t child : at.children) {
        const Chosen below = chosen_below(tree, view, child, texts);
        chosen.size += below.size;
        chosen.done += below.done;
        chosen.any = chosen.any || below.any;
    }
    texts[node] = app::torrent_file_cells({.path = at.name, .length = chosen.size, .downloaded = chosen.done,
                                           .wanted = chosen.any},
                                          app::FilesWindow::ProgressWindow)[2];
    return chosen;
}

}  // namespace

model::FileTree files_tree(const app::TorrentFilesView& view) {
    torrent::TorrentInfo listing;
    listing.name = view.name;
    std::vector<bool> wanted;
    for (const app::TorrentFilesEntry& file : view.files) {
        listing.files.push_back({.path = file.path, .size = file.size, .padding = false});
        wanted.push_back(file.selected);
    }
    return dialog_tables::torrentdlg::build_file_tree(listing, wanted);
}

void ticks_from_view(model::FileTree& tree, const app::TorrentFilesView& view) {
    for (model::FileNode& node : tree) {
        if (node.file && *node.file < view.files.size()) node.wanted = view.files[*node.file].selected;
    }
}

bool ticks_to_view(const model::FileTree& tree, app::TorrentFilesView& view) {
    std::vector<bool> wanted;
    for (const app::TorrentFilesEntry& file : view.files) wanted.push_back(file.selected);
    dialog_tables::torrentdlg::read_wanted(tree, wanted);
    if (std::ranges::none_of(wanted, [](bool on) { return on; })) return false;
    for (std::size_t i = 0; i < wanted.size(); ++i) view.files[i].selected = wanted[i];
    return true;
}

std::vector<std::string> done_texts(const model::FileTree& tree, const app::TorrentFilesView& view) {
    std::vector<std::string> texts(tree.size());
    if (!tree.empty()) chosen_below(tree, view, 0, texts);
    return texts;
}

}  // namespace harvel::ui::progress
