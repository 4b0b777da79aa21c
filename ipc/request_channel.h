#pragma once
// How requests reach the window thread: an unbounded, ordered queue with
// any number of senders and the window as its one receiver, and for a
// request that waits for an answer a one-place reply slot, whose send never
// blocks, so the window never waits on an asker that has given up.

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ipc/request.h"

namespace harvel::ipc {

// Asks the window for a new frame; callable from any thread.
using Wake = std::function<void()>;

namespace detail {
struct ReplyState;
struct RequestQueue;
}  // namespace detail

// The sending end of a reply slot. Dropping it unanswered tells the asker
// no answer is coming.
class ReplySender {
public:
    explicit ReplySender(std::shared_ptr<detail::ReplyState> state) : state_(std::move(state)) {}
    ReplySender(ReplySender&&) noexcept = default;
    ReplySender& operator=(ReplySender&& other) noexcept;
    ReplySender(const ReplySender&) = delete;
    ReplySender& operator=(const ReplySender&) = delete;
    ~ReplySender();

    // False when the asker has gone or the slot already holds an answer.
    bool send(std::string text);

private:
    void drop();
    std::shared_ptr<detail::ReplyState> state_;
};

class ReplyReceiver {
public:
    explicit ReplyReceiver(std::shared_ptr<detail::ReplyState> state) : state_(std::move(state)) {}
    ReplyReceiver(ReplyReceiver&&) noexcept = default;
    ReplyReceiver& operator=(ReplyReceiver&&) = delete;
    ReplyReceiver(const ReplyReceiver&) = delete;
    ReplyReceiver& operator=(const ReplyReceiver&) = delete;
    ~ReplyReceiver();

    // The answer, or none when `limit` passes or the sender is dropped
    // unanswered.
    std::optional<std::string> wait_for(std::chrono::milliseconds limit);

private:
    std::shared_ptr<detail::ReplyState> state_;
};

std::pair<ReplySender, ReplyReceiver> make_reply_slot();

struct QueuedRequest {
    IpcRequest request;
    std::optional<ReplySender> reply;
};

class RequestSender {
public:
    explicit RequestSender(std::shared_ptr<detail::RequestQueue> queue) : queue_(std::move(queue)) {}

    // False once the receiver is gone (the window thread has ended).
    bool send(QueuedRequest queued) const;

private:
    std::shared_ptr<detail::RequestQueue> queue_;
};

class RequestReceiver {
public:
    explicit RequestReceiver(std::shared_ptr<detail::RequestQueue> queue) : queue_(std::move(queue)) {}
    RequestReceiver(RequestReceiver&&) noexcept = default;
    RequestReceiver& operator=(RequestReceiver&&) = delete;
    RequestReceiver(const RequestReceiver&) = delete;
    RequestReceiver& operator=(const RequestReceiver&) = delete;
    // Later sends fail; the requests still queued are dropped with their
    // reply slots.
    ~RequestReceiver();

    // Every request waiting, in sending order, without blocking.
    std::vector<QueuedRequest> take_all();

private:
    std::shared_ptr<detail::RequestQueue> queue_;
};

std::pair<RequestSender, RequestReceiver> make_request_channel();

}  // namespace harvel::ipc
