// Applying a stored layout, step by step: columns older layouts lack are
// put in beside the columns they were added after, the order must then
// name every column once, and the widths, visibility and sort are taken
// with their limits.

#include "model/records/layout.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace harvel::model {

namespace {

constexpr std::array<float, column_count> default_widths{150, 20, 75, 132, 75, 95, 65, 200, 145, 62, 64, 92, 100};
constexpr std::array<std::uint64_t, column_count> default_order{9, 0, 1, 2, 3, 4, 5, 12, 10, 11, 6, 8, 7};

// A narrower column cannot be grabbed again.
constexpr float min_width = 16;
// "Status" at the narrow width older versions gave it counts as kept wide.
constexpr float narrow_status_width = 65;
constexpr float wide_status_width = 132;

// A column added after the first layouts, and the column it goes after
// (none: at the front).
struct AddedColumn {
    std::uint64_t column;
    std::optional<std::uint64_t> after;
};

// In the order they are put in: 12 lands between 5 and 10.
constexpr std::array<AddedColumn, 5> added_columns{{
    {9, std::nullopt},
    {8, 6},
    {10, 5},
    {11, 10},
    {12, 5},
}};

void put_in_missing_columns(std::vector<std::uint64_t>& order) {
    for (const AddedColumn& added : added_columns) {
        if (std::ranges::find(order, added.column) != order.end()) continue;
        if (!added.after) {
            order.insert(order.begin(), added.column);
            continue;
        }
        auto anchor = std::ranges::find(order, *added.after);
        order.insert(anchor == order.end() ? order.end() : anchor + 1, added.column);
    }
}

bool names_every_column_once(std::vector<std::uint64_t> order) {
    std::ranges::sort(order);
    if (order.size() != column_count) return false;
    for (std::size_t column = 0; column < column_count; ++column) {
        if (order[column] != column) return false;
    }
    return true;
}

}  // namespace

Layout default_layout() {
    Layout layout;
    layout.order.assign(default_order.begin(), default_order.end());
    layout.widths.assign(default_widths.begin(), default_widths.end());
    layout.visible.assign(column_count, true);
    layout.status_fits = true;
    return layout;
}

Layout apply_layout(const Layout& stored) {
    Layout applied;
    applied.order = stored.order;
    put_in_missing_columns(applied.order);
    if (!names_every_column_once(applied.order)) return default_layout();

    for (std::size_t column = 0; column < column_count; ++column) {
        float width = column < stored.widths.size() ? stored.widths[column] : default_widths[column];
        if (!std::isfinite(width)) width = default_widths[column];
        applied.widths.push_back(std::max(width, min_width));
        applied.visible.push_back(column < stored.visible.size() ? bool(stored.visible[column]) : true);
    }
    applied.visible[file_name_column] = true;

    const bool fits = stored.status_fits.value_or(applied.widths[status_column] == narrow_status_width);
    applied.status_fits = fits;
    if (fits) applied.widths[status_column] = std::max(applied.widths[status_column], wide_status_width);

    if (stored.sort && std::get<0>(*stored.sort) < column_count) applied.sort = stored.sort;
    return applied;
}

std::optional<ColumnSort> next_sort(const std::optional<ColumnSort>& sort, std::uint64_t column) {
    if (!sort || std::get<0>(*sort) != column) return ColumnSort{column, true};
    if (std::get<1>(*sort)) return ColumnSort{column, false};
    return std::nullopt;
}

json::JsonRead<std::vector<float>> read_widths(const json::JsonNode& node) {
    if (node.kind != json::JsonNode::Kind::Array) return std::unexpected(json::invalid_type(node, "a sequence"));
    std::vector<float> widths;
    for (const json::JsonNode& item : node.items) {
        if (item.kind == json::JsonNode::Kind::Null) {
            widths.push_back(std::numeric_limits<float>::quiet_NaN());
            continue;
        }
        auto width = json::read_f32(item);
        if (!width) return std::unexpected(std::move(width.error()));
        widths.push_back(*width);
    }
    return widths;
}

}  // namespace harvel::model
