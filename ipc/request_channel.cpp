// The states behind the ends, each under its mutex: a reply slot done once
// answered or dropped, a queue that refuses sends once its receiver is gone.

#include "ipc/request_channel.h"

#include <condition_variable>
#include <mutex>
#include <vector>

namespace harvel::ipc {

namespace detail {

struct ReplyState {
    std::mutex lock;
    std::condition_variable changed;
    std::optional<std::string> answer;
    bool sender_done = false;  // answered, or dropped without an answer
    bool receiver_gone = false;
};

struct RequestQueue {
    std::mutex lock;
    std::vector<QueuedRequest> waiting;  // in sending order; empty costs no allocation
    bool receiver_gone = false;
};

}  // namespace detail

ReplySender& ReplySender::operator=(ReplySender&& other) noexcept {
    if (this != &other) {
        drop();
        state_ = std::move(other.state_);
    }
    return *this;
}

ReplySender::~ReplySender() { drop(); }

void ReplySender::drop() {
    if (!state_) return;
    {
        std::lock_guard guard(state_->lock);
        state_->sender_done = true;
    }
    state_->changed.notify_all();
    state_.reset();
}

bool ReplySender::send(std::string text) {
    if (!state_) return false;
    {
        std::lock_guard guard(state_->lock);
        if (state_->receiver_gone || state_->sender_done) return false;
        state_->answer = std::move(text);
        state_->sender_done = true;
    }
    state_->changed.notify_all();
    return true;
}

ReplyReceiver::~ReplyReceiver() {
    if (!state_) return;
    std::lock_guard guard(state_->lock);
    state_->receiver_gone = true;
}

std::optional<std::string> ReplyReceiver::wait_for(std::chrono::milliseconds limit) {
    std::unique_lock guard(state_->lock);
    state_->changed.wait_for(guard, limit, [&] { return state_->sender_done; });
    return std::exchange(state_->answer, std::nullopt);
}

std::pair<ReplySender, ReplyReceiver> make_reply_slot() {
    auto state = std::make_shared<detail::ReplyState>();
    return {ReplySender(state), ReplyReceiver(state)};
}

bool RequestSender::send(QueuedRequest queued) const {
    std::lock_guard guard(queue_->lock);
    if (queue_->receiver_gone) return false;
    queue_->waiting.push_back(std::move(queued));
    return true;
}

RequestReceiver::~RequestReceiver() {
    if (!queue_) return;
    std::vector<QueuedRequest> dropped;
    {
        std::lock_guard guard(queue_->lock);
        queue_->receiver_gone = true;
        dropped.swap(queue_->waiting);
    }
}

std::vector<QueuedRequest> RequestReceiver::take_all() {
    // Asked every frame: an empty queue hands back an empty vector, which
    // allocates nothing.
    std::vector<QueuedRequest> taken;
    std::lock_guard guard(queue_->lock);
    taken.swap(queue_->waiting);
    return taken;
}

std::pair<RequestSender, RequestReceiver> make_request_channel() {
    auto queue = std::make_shared<detail::RequestQueue>();
    return {RequestSender(queue), RequestReceiver(queue)};
}

}  // namespace harvel::ipc
