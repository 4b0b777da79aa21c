/*
 * Decides whether one queue is offered: a queue that lacks one of three target rows passes
 * `skip_full`, yet is still refused when all are complete and it isn't a sync queue.
 */
#include "app/queues/queue_offer.h"

#include <algorithm>

namespace harvel::app {

bool queue_offered_for(std::span<const model::Item* const> targets, bool all_complete, bool skip_full,
                       const model::Queue& queue) {
    const bool holds_all = std::all_of(targets.begin(), targets.end(), [&](const model::Item* row) {
        return std::find(queue.items.begin(), queue.items.end(), row->id) != queue.items.end();
    });
    const bool offered = !holds_all || !skip_full;
    return offered && (!all_complete || queue.sync);
}

}  // namespace harvel::app
