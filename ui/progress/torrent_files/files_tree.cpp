/*
 * Keeps a folder tree in step with a torrent view's list of files and draws it as a table. Each
 * frame files_tree_box fetches the tree kept in the window's store, copies the view's ticks into
 * it, draws it, applies clicks and keys to it, then writes the ticks back. The view holds the
 * choice; the tree is a working copy, tied to it by each file node's position in view.files.
 */
#include "ui/progress/torrent_files/files_tree.h"

#include <algorithm>

#include "app/helpers/table_cells.h"
#include "i18n/tr.h"
#include "ui/dialog_tables/reactions/reactions.h"
#include "ui/dialog_tables/rows/torrent_tree.h"
#include "ui/dialog_tables/tree/file_tree_build.h"
#include "ui/memory/input/key_queries.h"
#include "ui/memory/state/ui_id.h"
#include "ui/memory/widget_ui.h"

namespace harvel::ui::progress {
namespace {

// What is chosen at or below a node.
struct Chosen {
    std::uint64_t size = 0;
    std::uint64_t done = 0;
    bool any = false;
};

// Works bottom up: a node's totals are its own file, if chosen, plus what its children return, and
// its text is written on the way back. A folder with a chosen file of 100 bytes, 40 done, and an
// unchosen one of 50 gets 100, 40 and true; the unchosen file gets 0, 0 and false.
Chosen chosen_below(const model::FileTree& tree, const app::TorrentFilesView& view, std::size_t node,
                    std::vector<std::string>& texts) {
    Chosen chosen;
    const model::FileNode& at = tree[node];
    if (at.file) {
        const app::TorrentFilesEntry& file = view.files.at(*at.file);
        // The cap keeps a file from adding more to a folder's done than to its size.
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

// The tree and its table's memory, made afresh for another row's list.
struct FilesTreeMemory {
    std::uint64_t id = 0;
    std::size_t files = 0;
    // Tells a new entry from a built one, as an id of 0 with no files would match the defaults.
    bool built = false;
    model::FileTree tree;
    table::RowListState table;
};

FilesTreeMemory& tree_memory(memory::WidgetUi& ui, const app::TorrentFilesView& view, std::string_view key) {
    FilesTreeMemory& kept = ui.store().get_or_create<FilesTreeMemory>(memory::root_id(key));
    if (!kept.built || kept.id != view.id || kept.files != view.files.size()) {
        kept = FilesTreeMemory{.id = view.id, .files = view.files.size(), .built = true, .tree = files_tree(view),
                               .table = {}};
    }
    return kept;
}

}  // namespace

std::optional<std::size_t> files_tree_box(memory::WidgetUi& ui, app::TorrentFilesView& view, const FilesTreeBox& box) {
    namespace tree = dialog_tables::torrentdlg;
    namespace ui_input = memory::ui_input;
    FilesTreeMemory& kept = tree_memory(ui, view, box.key);
    // Read anew each frame because the choice can change outside the tree, as with "Select all".
    ticks_from_view(kept.tree, view);
    const widgets::Rect rows = tree::file_tree_frame(ui, box.origin, box.left, box.top, box.right, box.bottom, true);
    kept.table.label = i18n::tr("Files");
    const std::vector<std::size_t> listed = model::listed_nodes(kept.tree);
    const std::vector<std::string> done = done_texts(kept.tree, view);
    tree::TreeSlots slots;
    table::RowListOutput out = tree::file_tree_table(ui, rows, kept.tree, listed, kept.table, slots, done);
    std::optional<std::size_t> opened;
    if (view.finished && out.double_clicked && *out.double_clicked < listed.size()) {
        const model::FileNode& node = kept.tree[listed[*out.double_clicked]];
        if (node.file) {
            opened = *node.file;
            // Cleared so that tree_reaction does not also take the double click; one on a folder
            // is left for it.
            out.double_clicked.reset();
        }
    }
    const dialog_tables::ArrowKeys keys{
        .right = out.focused && ui_input::key_pressed(ui.input(), ui_input::Key::ArrowRight),
        .left = out.focused && ui_input::key_pressed(ui.input(), ui_input::Key::ArrowLeft)};
    tree::tree_reaction(kept.tree, listed, kept.table, out, keys, slots);
    // A refused choice leaves the view as it was, so reading it back undoes the tick in the kept
    // tree.
    if (!ticks_to_view(kept.tree, view)) ticks_from_view(kept.tree, view);
    return opened;
}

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
    // Checked before anything is written, so a refusal changes no file. An empty list is refused
    // too, as none_of holds for an empty range.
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
