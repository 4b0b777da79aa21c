#include "ui/access/tree_shape.h"

namespace harvel::ui::access {

std::vector<std::optional<std::size_t>> node_parents(const memory::AccessTree& tree) {
    using memory::AccessRole;
    std::vector<std::optional<std::size_t>> parents;
    parents.reserve(tree.nodes.size());
    std::optional<std::size_t> list;
    for (std::size_t i = 0; i < tree.nodes.size(); ++i) {
        const AccessRole role = tree.nodes[i].role;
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
