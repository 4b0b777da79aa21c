/*
 * Carries the user's choice of files between a flat list of flags, one per file, and the nodes of
 * the dialog's tree.
 */
#include "ui/dialog_tables/tree/file_tree_build.h"

#include "model/torrent_files/file_tree_build.h"

namespace harvel::ui::dialog_tables::torrentdlg {

model::FileTree build_file_tree(const torrent::TorrentInfo& info, const std::vector<bool>& wanted) {
    model::FileTree tree = model::build_file_tree(info);
    for (model::FileNode& node : tree) {
        // A file past the end of `wanted` counts as not wanted; folders keep the model's flag.
        if (node.file) node.wanted = *node.file < wanted.size() && wanted[*node.file];
        // Depth 0 is the root and 1 its own folders; deeper ones start closed.
        node.expanded = node.kind == model::FileNodeKind::Folder && node.depth <= 1;
    }
    return tree;
}

void read_wanted(const model::FileTree& tree, std::vector<bool>& wanted) {
    for (const model::FileNode& node : tree) {
        // Folders and files past the end are skipped; the list never grows.
        if (node.file && *node.file < wanted.size()) wanted[*node.file] = node.wanted;
    }
}

}  // namespace harvel::ui::dialog_tables::torrentdlg
