// The board that holds each waiting coroutine's handler, and the Wake that
// resumes or drops it under the board's lock.

#include "engine/http/detail/wake.h"

#include <vector>

namespace harvel::engine::detail {

Wake::Wake(std::shared_ptr<WakeBoard> board, std::uint64_t id)
    : board_(std::move(board)), id_(id) {}

Wake::Wake(Wake&& other) noexcept
    : board_(std::move(other.board_)), id_(std::exchange(other.id_, 0)) {}

Wake& Wake::operator=(Wake&& other) noexcept {
    if (this != &other) {
        drop();
        board_ = std::move(other.board_);
        id_ = std::exchange(other.id_, 0);
    }
    return *this;
}

Wake::~Wake() { drop(); }

void Wake::operator()() {
    const auto board = std::move(board_);
    if (board) board->wake(id_);
}

void Wake::drop() {
    const auto board = std::move(board_);
    if (board) board->drop(id_);
}

Wake WakeBoard::pin(std::unique_ptr<Waiting> waiting) {
    std::uint64_t id = 0;
    {
        std::lock_guard lock(mutex_);
        if (!closed_) {
            id = next_id_++;
            waiting_.emplace(id, std::move(waiting));
        }
    }
    if (id == 0) return Wake();
    return Wake(shared_from_this(), id);
}

void WakeBoard::wake(std::uint64_t id) {
    std::lock_guard lock(mutex_);
    const auto found = waiting_.find(id);
    if (found == waiting_.end()) return;
    const std::unique_ptr<Waiting> waiting = std::move(found->second);
    waiting_.erase(found);
    // asio::post still touches the runtime after the handler is queued, and
    // the handler's executor is released after it: both under the lock, so
    // the coroutine may finish and its runtime start its shutdown at once,
    // but that shutdown waits here until this thread is done with it.
    waiting->resume();
}

void WakeBoard::drop(std::uint64_t id) {
    std::lock_guard lock(mutex_);
    // The handler goes under the lock for the same reason; destroying it
    // only posts its coroutine's destruction to the runtime.
    waiting_.erase(id);
}

void WakeBoard::close() {
    std::vector<std::unique_ptr<Waiting>> abandoned;
    {
        std::lock_guard lock(mutex_);
        closed_ = true;
        for (auto& [id, waiting] : waiting_) abandoned.push_back(std::move(waiting));
        waiting_.clear();
    }
    // Outside the lock: the runtime is still sound while it shuts down, and
    // what these handlers end may drop Wakes of its own.
}

WakeService::WakeService(asio::execution_context& context)
    : asio::execution_context::service(context) {}

void WakeService::shutdown() { board_->close(); }

}  // namespace harvel::engine::detail
