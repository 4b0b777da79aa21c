#pragma once
// The rows a command or a context menu acts on: the right-clicked row
// alone when it is not selected, else the whole selection in the order it
// was picked. Ids whose row has gone are skipped.

#include <cstdint>
#include <span>
#include <vector>

#include "model/records/item.h"

namespace harvel::app::selection {

// `from_row`: the menu was opened on row `id`.
std::vector<const model::Item*> target_rows(std::span<const model::Item> items, std::span<const std::uint64_t> selected,
                                            bool from_row, std::uint64_t id);

}  // namespace harvel::app::selection
