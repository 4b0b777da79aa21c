#include "ui/access/tree_shape.h"

#include <unordered_map>

namespace harvel::ui::access {

std::vector<std::optional<std::size_t>> node_parents(const memory::AccessTree& tree) {
    using memory::AccessRole;
    std::vector<std::optional<std::size_t>> parents;
    parents.reserve(tree.nodes.size());
    std::optional<std::size_t> list;
    std::unordered_map<memory::UiId, std::size_t> earlier;
    for (std::size_t i = 0; i < tree.nodes.size(); ++i) {
        const memory::AccessNode& node = tree.nodes[i];
        const AccessRole role = node.role;
        if (node.id != 0) earlier.emplace(node.id, i);
        // A node that names the node it hangs under (a menu's rows under
        // their menu, a submenu under its row) stands there.
        if (node.parent != 0) {
            if (const auto above = earlier.find(node.parent); above != earlier.end() && above->second != i) {
                parents.push_back(above->second);
                list.reset();
                continue;
            }
        }
        if (role == AccessRole::list_option && list) {
            parents.push_back(list);
            continue;
        }
        parents.push_back(std::nullopt);
        list = role == AccessRole::list ? std::optional(i) : std::nullopt;
    }
    return parents;
}

}  // namespace harvel::ui::access
