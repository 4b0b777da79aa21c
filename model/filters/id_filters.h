#pragma once
// Row ids kept against what the list holds now: the selection reduced to
// the rows shown, and ids checked against the rows before the application
// acts on them. Pure functions over ids and rows; input order is kept, and
// an id given twice is judged, and kept, twice.

#include <cstdint>
#include <span>
#include <unordered_set>
#include <vector>

#include "model/records/item.h"

namespace harvel::model {

// The shown ids, in shown order, that are selected.
std::vector<std::uint64_t> selected_among_shown(std::span<const std::uint64_t> shown,
                                                const std::unordered_set<std::uint64_t>& selected);

// The ids that name a row of `rows`.
std::vector<std::uint64_t> existing_ids(std::span<const std::uint64_t> ids, std::span<const Item> rows);
// The ids that name a row without a running job.
std::vector<std::uint64_t> idle_ids(std::span<const std::uint64_t> ids, std::span<const Item> rows);
// The ids that name a Complete row.
std::vector<std::uint64_t> complete_ids(std::span<const std::uint64_t> ids, std::span<const Item> rows);

}  // namespace harvel::model
