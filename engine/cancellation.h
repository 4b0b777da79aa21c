#pragma once
// A download's cancellation token: shared by its task and every connection,
// cancelled once by the caller. Waiters register a callback that runs once,
// at cancellation (or at once if the token is already cancelled).

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <unordered_map>

namespace harvel::engine {

class CancellationToken {
public:
    CancellationToken();

    void cancel() const;
    bool is_cancelled() const;

    // Runs `callback` once when the token is cancelled; returns an id for
    // `forget`. A token already cancelled runs it before returning.
    std::uint64_t on_cancel(std::function<void()> callback) const;
    void forget(std::uint64_t id) const;

private:
    struct State {
        std::atomic<bool> cancelled{false};
        std::mutex mutex;
        std::uint64_t next_id = 1;
        std::unordered_map<std::uint64_t, std::function<void()>> callbacks;
    };
    std::shared_ptr<State> state_;
};

}  // namespace harvel::engine
