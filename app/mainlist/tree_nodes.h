#pragma once
// The categories tree as the App sees it: its nodes in order (All
// Downloads, Unfinished and Finished with a leaf per category while
// expanded, Queues with a leaf per queue), their views, counts and
// pictures; the keys that move the tree's selection; the pane's width
// between 100 points and 60 % of the window and the splitter's drag.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "app/mainlist/tree_counts.h"
#include "model/records/item.h"
#include "model/records/queue.h"
#include "model/records/view.h"
#include "model/settings/settings.h"

namespace harvel::app::mainlist {

enum class Expansion : std::uint8_t { collapsed = 0, expanded = 1, leaf = 2 };

struct TreeNode {
    std::optional<std::uint64_t> count;  // top nodes with a view; none for 0
    std::string label;                   // English for the built-in nodes
    bool translated = true;              // false: a queue's or a user's category's own name
    std::string theme_icon;
    std::string picture;
    std::optional<std::string> emblem;
    std::optional<model::View> view;  // none for "Queues"
    bool selected = false;
    Expansion expansion = Expansion::leaf;
    std::uint8_t branch = 0;  // 1 All Downloads, 2 Unfinished, 3 Finished, 4 Queues
    std::uint8_t level = 0;
};

using Branches = std::array<bool, model::tree_branches>;

std::vector<TreeNode> tree_nodes(const ListCounts& counts, const std::vector<model::Queue>& queues,
                                 const model::View& view, const Branches& branches);

// The tree's own keys while it has the focus; `collapse` and `expand` are
// Left and Right mirrored under a right-to-left interface.
enum class TreeKey : std::uint8_t { up, down, home, end, expand, collapse };

// What a key does: a node's view to show, or a branch (1-4) to flip.
struct TreeMove {
    std::optional<model::View> view;
    std::uint8_t toggle_branch = 0;
};
TreeMove tree_key(std::span<const TreeNode> nodes, TreeKey key);

// Branch 1-4 flipped; 0 does nothing.
void toggle_branch(Branches& branches, std::uint8_t branch);

inline constexpr float least_pane_width = 100;
// The pane's width: at least 100 points, at most 60 % of the window's inner width.
float pane_width(float stored, float inner_width);
// The width a splitter drag to `pointer_x` (from the window's left edge) sets.
std::uint32_t splitter_width(float pointer_x, float inner_width);

}  // namespace harvel::app::mainlist
