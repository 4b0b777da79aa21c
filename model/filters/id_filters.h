#pragma once
// The selection reduced to the rows shown, in shown order.

#include <cstdint>
#include <span>
#include <unordered_set>
#include <vector>

namespace harvel::model {

// The shown ids, in shown order, that are selected.
std::vector<std::uint64_t> selected_among_shown(std::span<const std::uint64_t> shown,
                                                const std::unordered_set<std::uint64_t>& selected);

}  // namespace harvel::model
