/*
 * Fills the free slots of each running queue in member order, passing over members that are
 * downloading, complete, stopped by hand or failed with no retries set.
 */
#include <algorithm>

#include "app/core/app.h"

namespace harvel::app {

void App::start_next_in_queues() {
    for (std::size_t index = 0; index < queues.size(); ++index) {
        const model::Queue& queue = queues[index];
        if (!queue.running) continue;
        std::size_t downloading = 0;
        for (std::uint64_t id : queue.items) {
            const model::Item* item = find_item(id);
            if (item && item->status == model::Status::Downloading) ++downloading;
        }
        // A setting of 0 counts as 1. With 3 at once and 1 downloading, 2 slots are free; with
        // more downloading than allowed, the test below gives 0 where the unsigned subtraction
        // would wrap.
        const std::size_t at_once = std::max<std::uint32_t>(queue.files_at_once, 1);
        std::size_t slots = at_once > downloading ? at_once - downloading : 0;
        std::vector<std::uint64_t> taken;
        for (std::uint64_t id : queue.items) {
            if (slots == 0) break;
            const model::Item* item = find_item(id);
            if (!item || item->status == model::Status::Downloading || item->status == model::Status::Complete) {
                continue;
            }
            if (item->status == model::Status::Stopped && stopped_by_hand.contains(id)) continue;
            // No failure has been counted yet, so a failed member has its
            // first retry ahead of it and its last failure a pause ago.
            if (item->status == model::Status::Error && queue.schedule.retries == 0U) continue;
            taken.push_back(id);
            --slots;
        }
        // Started only after the walk, so no start happens while the members are being counted and
        // chosen.
        for (std::uint64_t id : taken) start_download(id, false);
    }
}

}  // namespace harvel::app
