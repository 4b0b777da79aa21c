#pragma once
// Which queues the row menu's queue submenu and "Add to queue" offer for
// the rows it acts on: a queue that already holds every row has nothing
// to take, and finished rows only go to queues that keep them (sync).

#include <span>

#include "model/records/item.h"
#include "model/records/queue.h"

namespace harvel::app {

// `all_complete`: every target row is Complete; `skip_full`: leave out a
// queue that holds every target row. No target rows hold every queue
// (the row menu lists every queue for them itself).
bool queue_offered_for(std::span<const model::Item* const> targets, bool all_complete, bool skip_full,
                       const model::Queue& queue);

}  // namespace harvel::app
