/*
 * Filters the shown rows by set membership; walking the rows rather than the set gives the order,
 * and selected ids not shown drop out.
 */
#include "model/filters/id_filters.h"

namespace harvel::model {

std::vector<std::uint64_t> selected_among_shown(std::span<const std::uint64_t> shown,
                                                const std::unordered_set<std::uint64_t>& selected) {
    std::vector<std::uint64_t> kept;
    for (const std::uint64_t id : shown)
        if (selected.contains(id)) kept.push_back(id);
    return kept;
}

}  // namespace harvel::model
