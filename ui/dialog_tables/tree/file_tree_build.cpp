#include "ui/dialog_tables/tree/file_tree_build.h"

#include <algorithm>
#include <string>

#include "ui/dialog_tables/sort_orders.h"

namespace harvel::ui::dialog_tables::torrentdlg {
namespace {

bool tree_wanted_at(const std::vector<bool>& wanted, std::size_t index) { return index < wanted.size() && wanted[index]; }

// The folder named `name` among the node's children, made when missing.
std::size_t tree_child_folder(model::FileTree& tree, std::size_t parent, const std::string& name) {
    for (const std::size_t child : tree[parent].children) {
        if (tree[child].kind == model::FileNodeKind::Folder && tree[child].name == name) return child;
    }
    tree.push_back({.kind = model::FileNodeKind::Folder, .name = name, .children = {}, .size = 0, .wanted = true,
                    .expanded = tree[parent].depth == 0, .depth = tree[parent].depth + 1, .file = std::nullopt});
    tree[parent].children.push_back(tree.size() - 1);
    return tree.size() - 1;
}

}  // namespace

model::FileTree build_file_tree(const torrent::TorrentInfo& info, const std::vector<bool>& wanted) {
    model::FileTree tree;
    const auto real = std::ranges::count(info.files, false, &torrent::TorrentFile::padding);
    if (real == 1) {
        const auto file = std::ranges::find(info.files, false, &torrent::TorrentFile::padding);
        const auto index = static_cast<std::size_t>(file - info.files.begin());
        tree.push_back({.kind = model::FileNodeKind::File, .name = file->path.filename().string(), .children = {},
                        .size = file->size, .wanted = tree_wanted_at(wanted, index), .expanded = false, .depth = 0,
                        .file = index});
        return tree;
    }
    tree.push_back({.kind = model::FileNodeKind::Folder, .name = info.name, .children = {}, .size = 0, .wanted = true,
                    .expanded = true, .depth = 0, .file = std::nullopt});
    for (std::size_t index = 0; index < info.files.size(); ++index) {
        const torrent::TorrentFile& file = info.files[index];
        if (file.padding) continue;
        std::vector<std::string> parts;
        for (const auto& part : file.path) {
            if (!part.empty() && part != "/") parts.push_back(part.string());
        }
        if (parts.empty()) continue;
        std::vector<std::size_t> chain{0};
        for (std::size_t k = 0; k + 1 < parts.size(); ++k) chain.push_back(tree_child_folder(tree, chain.back(), parts[k]));
        const std::size_t parent = chain.back();
        tree.push_back({.kind = model::FileNodeKind::File, .name = parts.back(), .children = {}, .size = file.size,
                        .wanted = tree_wanted_at(wanted, index), .expanded = false, .depth = tree[parent].depth + 1,
                        .file = index});
        tree[parent].children.push_back(tree.size() - 1);
        for (const std::size_t folder : chain) tree[folder].size += file.size;
    }
    sort_file_tree(tree);
    return tree;
}

void read_wanted(const model::FileTree& tree, std::vector<bool>& wanted) {
    for (const model::FileNode& node : tree) {
        if (node.file && *node.file < wanted.size()) wanted[*node.file] = node.wanted;
    }
}

}  // namespace harvel::ui::dialog_tables::torrentdlg
