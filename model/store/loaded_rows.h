#pragma once
// What a row read from the list file becomes before the list shows it:
// nothing downloads at start, a download left under the former sidecar
// names moves to the current ones, an unfinished row takes its progress
// from its resume sidecar, and a login written into the address becomes
// the row's own login and the site's login.

#include <vector>

#include "model/records/item.h"
#include "model/records/queue.h"
#include "model/settings/settings.h"

namespace harvel::model::store {

void adjust_loaded_rows(std::vector<Item>& rows, Settings& settings);

// Lists before version 2 meant "one at a time" by default where 4 is meant now.
void migrate_old_queues(std::vector<Queue>& queues);

}  // namespace harvel::model::store
