#pragma once
// How a window's flat screen-reader tree stands as a hierarchy for a
// reader: a node that names an earlier node as its parent stands under it;
// the rows of a list (the list options that follow a list node) are that
// list's children; every other node is the window's. Pure; either thread.

#include <cstddef>
#include <optional>
#include <vector>

#include "ui/memory/access/access_tree.h"

namespace harvel::ui::access {

// For each node of the tree, in order, the index of its parent node; none
// for a child of the window itself.
std::vector<std::optional<std::size_t>> node_parents(const memory::AccessTree& tree);

}  // namespace harvel::ui::access
