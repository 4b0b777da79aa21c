// Building the add-torrent tree; see file_tree_build.h.

#include "model/torrent_files/file_tree_build.h"

#include <string>
#include <utility>

#include "model/torrent_files/file_tree_order.h"

namespace harvel::model {
namespace {

// The path's components, without empty ones or a leading root.
std::vector<std::string> path_parts(const std::filesystem::path& path) {
    std::vector<std::string> parts;
    for (const auto& part : path) {
        if (!part.empty() && part != "/") parts.push_back(part.string());
    }
    return parts;
}

// The child of `parent` named `name` that can hold more (a folder), made
// when there is none; a file's own node is always new.
std::size_t child_node(FileTree& tree, std::size_t parent, const std::string& name, bool is_file,
                       std::size_t file) {
    if (!is_file) {
        for (const std::size_t child : tree[parent].children) {
            if (tree[child].kind == FileNodeKind::Folder && tree[child].name == name) return child;
        }
    }
    tree.push_back({.kind = is_file ? FileNodeKind::File : FileNodeKind::Folder, .name = name, .children = {},
                    .size = 0, .wanted = true, .expanded = false, .depth = tree[parent].depth + 1,
                    .file = is_file ? std::optional(file) : std::nullopt});
    tree[parent].children.push_back(tree.size() - 1);
    return tree.size() - 1;
}

// The root's first child becomes node 0 and its subtree moves up a level.
// The former root, left with nothing, is dropped and the later nodes close
// up, so the tree holds only what it shows.
void promote_first_child(FileTree& tree) {
    const std::size_t child = tree[0].children.front();
    std::vector<std::size_t> below{child};
    while (!below.empty()) {
        const std::size_t at = below.back();
        below.pop_back();
        --tree[at].depth;
        below.insert(below.end(), tree[at].children.begin(), tree[at].children.end());
    }
    std::swap(tree[0], tree[child]);
    tree.erase(tree.begin() + static_cast<std::ptrdiff_t>(child));
    for (FileNode& node : tree) {
        for (std::size_t& index : node.children) {
            if (index > child) --index;
        }
    }
}

}  // namespace

FileTree build_file_tree(const torrent::TorrentInfo& listing) {
    FileTree tree;
    tree.push_back({.kind = FileNodeKind::Folder, .name = listing.name, .children = {}, .size = 0, .wanted = true,
                    .expanded = false, .depth = 0, .file = std::nullopt});
    std::size_t shown = 0;
    for (std::size_t index = 0; index < listing.files.size(); ++index) {
        const torrent::TorrentFile& file = listing.files[index];
        if (file.padding) continue;
        const std::vector<std::string> parts = path_parts(file.path);
        if (parts.empty()) continue;
        ++shown;
        tree[0].size += file.size;
        std::size_t at = 0;
        for (std::size_t k = 0; k < parts.size(); ++k) {
            at = child_node(tree, at, parts[k], k + 1 == parts.size(), index);
            tree[at].size += file.size;
        }
    }
    sort_file_tree(tree);
    if (shown <= 1 && !tree[0].children.empty()) promote_first_child(tree);
    return tree;
}

}  // namespace harvel::model
