#pragma once
// The order the download list shows a view's rows in: each row's key for
// the sort column (a number, or a text for the name and description) and
// the stable sort over them, so equal keys keep the list's own order in
// both directions.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "model/records/item.h"
#include "model/records/layout.h"
#include "model/records/queue.h"
#include "model/records/view.h"

namespace harvel::app::mainlist {

// Number columns leave the text empty; text columns keep the number 0.
struct SortKey {
    double number = 0;
    std::string text;
};

// `queue`: the place of the queue holding the row (the Q column's key).
SortKey row_sort_key(const model::Item& row, std::uint64_t column, std::uint64_t queue);

// The number in the IEEE 754 total order (a NaN is no hole in the order),
// then the text byte by byte, a shorter prefix first.
bool sort_key_less(const SortKey& a, const SortKey& b);

// Row id to the place of the first queue that holds it.
std::unordered_map<std::uint64_t, std::uint64_t> queue_places(std::span<const model::Queue> queues);

// The rows of `view` in display order: the stored order without a sort,
// else stably sorted by the sort column's key (descending reverses the
// comparison, equal keys keep their stored order).
std::vector<const model::Item*> display_order(std::span<const model::Item> items, const model::View& view,
                                              const std::vector<model::Queue>& queues,
                                              const std::optional<model::ColumnSort>& sort);

}  // namespace harvel::app::mainlist
