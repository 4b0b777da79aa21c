// New queues and the one queue operation of the model.

#include "model/records/queue.h"

#include <algorithm>

namespace harvel::model {

Queue Queue::create(std::string name, bool sync) {
    Queue queue;
    queue.name = std::move(name);
    queue.sync = sync;
    return queue;
}

// Takes the first entry equal to `id`; the queue's other fields stay as they are.
void Queue::move_to_back(std::uint64_t id) {
    const auto at = std::find(items.begin(), items.end(), id);
    if (at == items.end()) return;
    // The later ids each slide one place forward in unchanged order: moving 5 in 3, 5, 7, 9 gives
    // 3, 7, 9, 5.
    std::rotate(at, at + 1, items.end());
}

std::vector<Queue> builtin_queues() {
    std::vector<Queue> queues;
    queues.push_back(Queue::create(std::string(main_queue_name), false));
    queues.push_back(Queue::create(std::string(sync_queue_name), true));
    return queues;
}

}  // namespace harvel::model
