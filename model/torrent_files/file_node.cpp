// Walks of the add-torrent dialog's file tree; see file_node.h.

#include "model/torrent_files/file_node.h"

namespace harvel::model {

namespace {

// Calls `visit` for every file at or below the node, without recursion.
template <typename Visit>
void each_file(const FileTree& tree, std::size_t node, Visit&& visit) {
    std::vector<std::size_t> stack{node};
    while (!stack.empty()) {
        const std::size_t at = stack.back();
        stack.pop_back();
        // An index outside the tree is dropped, so an empty tree, or a node past its end, visits
        // nothing.
        if (at >= tree.size()) continue;
        if (tree[at].kind == FileNodeKind::File) visit(at);
        // Children go on in reverse because the stack pops from its end: for children 1 and 4 the
        // stack becomes 4, 1, so node 1 and all below it come before node 4.
        stack.insert(stack.end(), tree[at].children.rbegin(), tree[at].children.rend());
    }
}

}  // namespace

CheckState node_check_state(const FileTree& tree, std::size_t node) {
    std::size_t files = 0;
    std::size_t wanted = 0;
    each_file(tree, node, [&](std::size_t at) {
        ++files;
        if (tree[at].wanted) ++wanted;
    });
    // Tested before the comparison below, since a folder without files has 0 wanted of 0 and would
    // otherwise read as Checked. With 2 of 3 files wanted the result is Mixed.
    if (wanted == 0) return CheckState::Unchecked;
    return wanted == files ? CheckState::Checked : CheckState::Mixed;
}

void set_files_wanted(FileTree& tree, std::size_t node, bool wanted) {
    std::vector<std::size_t> files;
    each_file(tree, node, [&](std::size_t at) { files.push_back(at); });
    // Only file nodes are written; a folder's own flag stays as it was, and node_check_state
    // doesn't read it.
    for (std::size_t at : files) tree[at].wanted = wanted;
}

std::vector<std::size_t> listed_nodes(const FileTree& tree) {
    std::vector<std::size_t> rows;
    if (tree.empty()) return rows;
    std::vector<std::size_t> stack{0};
    while (!stack.empty()) {
        const std::size_t at = stack.back();
        stack.pop_back();
        if (at >= tree.size()) continue;
        rows.push_back(at);
        if (tree[at].kind == FileNodeKind::Folder && tree[at].expanded) {
            stack.insert(stack.end(), tree[at].children.rbegin(), tree[at].children.rend());
        }
    }
    return rows;
}

}  // namespace harvel::model
