/*
 * Builds the categories tree as one flat, ordered list of rows, afresh on each call, and turns
 * keys, branch flips and splitter drags into new values. No state is kept here: tree_nodes marks
 * the row whose view equals the one shown, tree_key reads that mark to learn where the selection
 * stands, and its answer is a view or a branch number for the caller to apply. Branch numbers
 * start at 1, so counts and flags are read at branch - 1.
 */
#include "app/mainlist/tree_nodes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>

#include "model/categories/category_names.h"
#include "model/categories/category_tables.h"
#include "model/rows/view_rows.h"

namespace harvel::app::mainlist {
namespace {

struct CategoryLook {
    const char* theme_icon;
    const char* picture;
};

// A user's own category is settled before the switch, so its kind plays no part. A kind without a
// case of its own falls back to the same folder look.
CategoryLook look_of(const model::Category& category) {
    using K = model::CategoryKind;
    if (category.is_custom()) return {"cat-folder", "folder"};
    switch (category.kind) {
        case K::General: return {"cat-documents", "page_white"};
        case K::Compressed: return {"cat-compressed", "page_white_zip"};
        case K::Documents: return {"cat-documents", "page_white"};
        case K::Music: return {"cat-music", "music"};
        case K::Programs: return {"cat-programs", "application_xp"};
        case K::Video: return {"cat-video", "film"};
        case K::Torrents: return {"cat-torrents", "folder_link"};
        default: return {"cat-folder", "folder"};
    }
}

TreeNode top_node(const char* label, const char* theme_icon, const char* picture, std::optional<model::View> view,
                  std::uint8_t branch, bool expanded) {
    TreeNode node;
    node.label = label;
    node.theme_icon = theme_icon;
    node.picture = picture;
    node.view = std::move(view);
    node.branch = branch;
    node.expansion = expanded ? Expansion::expanded : Expansion::collapsed;
    return node;
}

void add_category_leaves(std::vector<TreeNode>& nodes, const std::vector<model::Category>& keys,
                         const std::function<model::View(const model::Category&)>& view_of) {
    for (const model::Category& key : keys) {
        TreeNode leaf;
        leaf.label = model::category_name(key);
        leaf.translated = !key.is_custom();
        const CategoryLook look = look_of(key);
        leaf.theme_icon = look.theme_icon;
        leaf.picture = look.picture;
        leaf.view = view_of(key);
        leaf.level = 1;
        nodes.push_back(std::move(leaf));
    }
}

std::optional<std::uint64_t> shown_count(std::uint64_t count) {
    return count == 0 ? std::nullopt : std::optional(count);
}

}  // namespace

std::vector<TreeNode> tree_nodes(const ListCounts& list_counts, const std::vector<model::Queue>& queues,
                                 const model::View& view, const Branches& branches) {
    const std::vector<model::Category> keys = model::category_keys();
    // The order must follow the branch numbers: branch 2 reads counts[1], the unfinished rows.
    const std::array<std::uint64_t, 3> counts{list_counts.all, list_counts.unfinished, list_counts.finished};
    std::vector<TreeNode> nodes;
    using VK = model::ViewKind;
    const auto add_top = [&](TreeNode node, const std::function<model::View(const model::Category&)>& child) {
        // Only branches 1 to 3 may come through here. Queues is branch 4 and would read past the
        // three counts, which is why it is pushed directly further down.
        node.count = shown_count(counts[node.branch - 1]);
        // Read before the node is moved into the list.
        const bool expanded = node.expansion == Expansion::expanded;
        nodes.push_back(std::move(node));
        if (expanded) add_category_leaves(nodes, keys, child);
    };
    add_top(top_node("All Downloads", "cat-all", "folder", model::View{}, 1, branches[0]),
            [](const model::Category& c) { return model::View::of_category(c); });
    add_top(top_node("Unfinished", "cat-unfinished", "folder_go", model::View{VK::Unfinished, std::nullopt, 0}, 2,
                     branches[1]),
            [](const model::Category& c) { return model::View{VK::Unfinished, c, 0}; });
    TreeNode finished =
        top_node("Finished", "cat-finished", "folder", model::View{VK::Finished, std::nullopt, 0}, 3, branches[2]);
    finished.emblem = "tick";
    add_top(std::move(finished), [](const model::Category& c) { return model::View{VK::Finished, c, 0}; });
    TreeNode queue_node = top_node("Queues", "cat-queues", "folder", std::nullopt, 4, branches[3]);
    queue_node.emblem = "page_white_stack";
    nodes.push_back(std::move(queue_node));
    if (branches[3]) {
        for (std::size_t place = 0; place < queues.size(); ++place) {
            TreeNode leaf;
            leaf.label = queues[place].name;
            leaf.theme_icon = "cat-folder";
            leaf.picture = "folder";
            if (queues[place].sync) leaf.emblem = "tick";
            // The view names the queue by its position in `queues`, so nodes built before the
            // queues changed order must not be used afterwards.
            leaf.view = model::View::of_queue(place);
            leaf.level = 1;
            nodes.push_back(std::move(leaf));
        }
    }
    // Runs once all rows are there. The shown view may have no row: with Unfinished collapsed and
    // the view on one of its categories, no node is selected.
    for (TreeNode& node : nodes) node.selected = node.view && *node.view == view;
    return nodes;
}

// Moves over the rows that have a view, so the Queues heading is stepped over: up from the first
// queue goes to the last row before the heading. The ends do not wrap round; a move past them
// gives an empty answer.
TreeMove tree_key(std::span<const TreeNode> nodes, TreeKey key) {
    std::vector<std::size_t> with_view;
    std::optional<std::size_t> at;  // among `with_view`
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        if (!nodes[i].view) continue;
        if (nodes[i].selected) at = with_view.size();
        with_view.push_back(i);
    }
    if (with_view.empty()) return {};
    // Without a selected row the first one with a view stands in for it, so down then shows the
    // second.
    const std::size_t current = at.value_or(0);
    const auto show = [&](std::size_t place) { return TreeMove{.view = nodes[with_view[place]].view, .toggle_branch = 0}; };
    switch (key) {
        case TreeKey::down:
            if (current + 1 >= with_view.size()) return {};
            return show(current + 1);
        case TreeKey::up:
            if (current == 0) return {};
            return show(current - 1);
        case TreeKey::home: return show(0);
        case TreeKey::end: return show(with_view.size() - 1);
        case TreeKey::expand:
        case TreeKey::collapse: {
            const TreeNode& node = nodes[with_view[current]];
            // Expand acts only on a collapsed node and collapse only on an expanded one. A leaf
            // has a third value and matches neither, so both keys leave it alone.
            const Expansion flips = key == TreeKey::expand ? Expansion::collapsed : Expansion::expanded;
            if (node.expansion != flips) return {};
            return {.view = std::nullopt, .toggle_branch = node.branch};
        }
    }
    return {};
}

void toggle_branch(Branches& branches, std::uint8_t branch) {
    // Tested before the subtraction, since a TreeMove without a flip carries 0 and 0 - 1 would
    // index outside the array.
    if (branch < 1 || branch > branches.size()) return;
    branches[branch - 1] = !branches[branch - 1];
}

float pane_width(float stored, float inner_width) {
    // std::clamp needs its upper bound to be no less than the lower. In a window 120 wide, 60 % is
    // 72, which is raised to 100, so the pane gets 100.
    const float most = std::max(0.6F * inner_width, least_pane_width);
    return std::clamp(stored, least_pane_width, most);
}

std::uint32_t splitter_width(float pointer_x, float inner_width) {
    // A pointer at 308.4 gives 300 in a window 1000 wide; one left of the window gives 0, which
    // pane_width raises to 100.
    const float wanted = std::max(std::round(pointer_x - 8), 0.0F);
    // The cast drops a fraction left by the upper bound: in a window 801 wide, 480.6 becomes 480.
    return static_cast<std::uint32_t>(pane_width(wanted, inner_width));
}

}  // namespace harvel::app::mainlist
