// The token's shared state: callbacks kept by id under a lock and run once,
// outside the lock, by whichever call cancels first.

#include "engine/async/cancellation.h"

#include <vector>

namespace harvel::engine {

CancellationToken::CancellationToken() : state_(std::make_shared<State>()) {}

void CancellationToken::cancel() const {
    std::vector<std::function<void()>> to_run;
    {
        std::lock_guard lock(state_->mutex);
        if (state_->cancelled.exchange(true)) return;
        for (auto& [id, callback] : state_->callbacks) to_run.push_back(std::move(callback));
        state_->callbacks.clear();
    }
    // Outside the lock: a callback may register or forget others.
    for (auto& callback : to_run) callback();
}

bool CancellationToken::is_cancelled() const { return state_->cancelled.load(); }

std::uint64_t CancellationToken::on_cancel(std::function<void()> callback) const {
    {
        std::lock_guard lock(state_->mutex);
        if (!state_->cancelled.load()) {
            const auto id = state_->next_id++;
            state_->callbacks.emplace(id, std::move(callback));
            return id;
        }
    }
    callback();
    return 0;
}

void CancellationToken::forget(std::uint64_t id) const {
    std::lock_guard lock(state_->mutex);
    state_->callbacks.erase(id);
}

}  // namespace harvel::engine
