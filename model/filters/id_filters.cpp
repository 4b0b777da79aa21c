#include "model/filters/id_filters.h"

#include <algorithm>

namespace harvel::model {

namespace {

const Item* row_with_id(std::span<const Item> rows, std::uint64_t id) {
    const auto found = std::ranges::find(rows, id, &Item::id);
    return found == rows.end() ? nullptr : &*found;
}

template <typename Test>
std::vector<std::uint64_t> ids_whose_row(std::span<const std::uint64_t> ids, std::span<const Item> rows, Test test) {
    std::vector<std::uint64_t> kept;
    for (const std::uint64_t id : ids)
        if (const Item* row = row_with_id(rows, id); row != nullptr && test(*row)) kept.push_back(id);
    return kept;
}

}  // namespace

std::vector<std::uint64_t> selected_among_shown(std::span<const std::uint64_t> shown,
                                                const std::unordered_set<std::uint64_t>& selected) {
    std::vector<std::uint64_t> kept;
    for (const std::uint64_t id : shown)
        if (selected.contains(id)) kept.push_back(id);
    return kept;
}

std::vector<std::uint64_t> existing_ids(std::span<const std::uint64_t> ids, std::span<const Item> rows) {
    return ids_whose_row(ids, rows, [](const Item&) { return true; });
}

std::vector<std::uint64_t> idle_ids(std::span<const std::uint64_t> ids, std::span<const Item> rows) {
    return ids_whose_row(ids, rows, [](const Item& row) { return !row.job.has_value(); });
}

std::vector<std::uint64_t> complete_ids(std::span<const std::uint64_t> ids, std::span<const Item> rows) {
    return ids_whose_row(ids, rows, [](const Item& row) { return row.status == Status::Complete; });
}

}  // namespace harvel::model
