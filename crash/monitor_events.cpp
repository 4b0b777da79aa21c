// The monitor's event channel.

#include "crash/monitor_events.h"

namespace harvel::crash {

EventSender::EventSender(std::shared_ptr<detail::EventQueue> queue) : queue_(std::move(queue)) {
    // Counted under the lock, since receive() reads the number under the same lock to learn
    // whether more events can come.
    const std::lock_guard lock(queue_->mutex);
    ++queue_->senders;
}

// Goes through the other constructor so that a copy is counted too; uncounted, its destructor
// would bring the number to zero while a sender still lives.
EventSender::EventSender(const EventSender& other) : EventSender(other.queue_) {}

EventSender::~EventSender() {
    {
        const std::lock_guard lock(queue_->mutex);
        --queue_->senders;
    }
    // Wakes a receiver blocked in receive(): after the last sender goes, no later event would do
    // it.
    queue_->changed.notify_all();
}

void EventSender::send(MonitorEvent event) const {
    {
        const std::lock_guard lock(queue_->mutex);
        if (queue_->receiver_gone) return;
        queue_->events.push_back(std::move(event));
    }
    queue_->changed.notify_all();
}

EventReceiver::~EventReceiver() {
    // A moved-from receiver holds no queue and must not mark the channel closed.
    if (!queue_) return;
    const std::lock_guard lock(queue_->mutex);
    queue_->receiver_gone = true;
    queue_->events.clear();
}

std::optional<MonitorEvent> EventReceiver::receive() {
    std::unique_lock lock(queue_->mutex);
    // Left-over events win over a zero sender count, so nothing sent before the end is lost.
    queue_->changed.wait(lock, [this] { return !queue_->events.empty() || queue_->senders == 0; });
    if (queue_->events.empty()) return std::nullopt;
    MonitorEvent event = std::move(queue_->events.front());
    queue_->events.pop_front();
    return event;
}

std::optional<MonitorEvent> EventReceiver::try_receive() {
    const std::lock_guard lock(queue_->mutex);
    if (queue_->events.empty()) return std::nullopt;
    MonitorEvent event = std::move(queue_->events.front());
    queue_->events.pop_front();
    return event;
}

EventChannel make_event_channel() {
    auto queue = std::make_shared<detail::EventQueue>();
    EventSender sender(queue);
    return {sender, EventReceiver(queue)};
}

}  // namespace harvel::crash
