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

// A callback on a token for as long as one wait lasts. Left registered, a
// wait given up without resuming (its runtime torn down) would keep what
// the callback holds alive as long as the token lives, and a later
// cancellation would still run it.
class CancelHook {
public:
    CancelHook(CancellationToken token, std::function<void()> callback)
        : token_(std::move(token)), id_(token_.on_cancel(std::move(callback))) {}
    CancelHook(const CancelHook&) = delete;
    CancelHook& operator=(const CancelHook&) = delete;
    ~CancelHook() { token_.forget(id_); }

private:
    const CancellationToken token_;
    const std::uint64_t id_;
};

}  // namespace harvel::engine
