/*
 * Splits the column order into drawn and hidden columns with one shared filter, so a column in the
 * order lands in exactly one of the two results.
 */
#include "model/filters/column_filters.h"

namespace harvel::model {

namespace {

// The size test comes first, since indexing the vector past its end is undefined.
bool shown(std::uint64_t column, const std::vector<bool>& visible) {
    return column < visible.size() && visible[column];
}

// With order 2, 0, 5 and visible {true, false, false}, wanted true keeps 0 and wanted false keeps
// 2, 5.
std::vector<std::uint64_t> columns_shown_as(std::span<const std::uint64_t> order, const std::vector<bool>& visible,
                                            bool wanted) {
    std::vector<std::uint64_t> kept;
    for (const std::uint64_t column : order)
        if (shown(column, visible) == wanted) kept.push_back(column);
    return kept;
}

}  // namespace

std::vector<std::uint64_t> visible_columns(std::span<const std::uint64_t> order, const std::vector<bool>& visible) {
    return columns_shown_as(order, visible, true);
}

std::vector<std::uint64_t> hidden_columns(std::span<const std::uint64_t> order, const std::vector<bool>& visible) {
    return columns_shown_as(order, visible, false);
}

}  // namespace harvel::model
