// The tree's order; see file_tree_order.h.

#include "model/torrent_files/file_tree_order.h"

#include <algorithm>
#include <string>

#include "engine/naming/unicode_text.h"

namespace harvel::model {
namespace {

// Folders first, then by the lower-cased names. std::string compares
// through char_traits<char>, which is memcmp: unsigned bytes, a proper
// prefix first.
bool kind_and_lower_before(FileNodeKind a_kind, const std::string& a_lower, FileNodeKind b_kind,
                           const std::string& b_lower) {
    if (a_kind != b_kind) return a_kind == FileNodeKind::Folder;
    return a_lower < b_lower;
}

}  // namespace

void sort_file_tree(FileTree& tree) {
    for (FileNode& node : tree) {
        if (node.children.size() < 2) continue;
        // Lower-case each name once per folder, not once per comparison.
        struct Entry {
            FileNodeKind kind;
            std::string lower;
            std::size_t index;
        };
        std::vector<Entry> entries;
        entries.reserve(node.children.size());
        for (std::size_t child : node.children) {
            entries.push_back({tree[child].kind, engine::unicode_lower(tree[child].name), child});
        }
        std::ranges::stable_sort(entries, [](const Entry& a, const Entry& b) {
            return kind_and_lower_before(a.kind, a.lower, b.kind, b.lower);
        });
        for (std::size_t i = 0; i < entries.size(); ++i) node.children[i] = entries[i].index;
    }
}

}  // namespace harvel::model
