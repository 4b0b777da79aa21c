#pragma once
// Which rows a view of the category tree shows: all of them, one
// category's, the unfinished or finished ones (of one category or all),
// or one queue's members.

#include <cstdint>
#include <vector>

#include "model/records/item.h"
#include "model/records/queue.h"
#include "model/records/view.h"

namespace harvel::model {

bool view_shows(const View& view, const Item& row, const std::vector<Queue>& queues);

// The ids of the rows `view` shows, in list order.
std::vector<std::uint64_t> view_ids(const View& view, const std::vector<Item>& rows, const std::vector<Queue>& queues);

}  // namespace harvel::model
