#pragma once
// The App's file deletions, watched: each job that ends is counted, and
// while the hold is closed each waits on the blocking pool before it
// touches the disk, so a test sees the window thread go on without it. A
// removal's deletions start only once the list without its rows is saved,
// which frames bring about: the `_over_frames` waits run them.

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <thread>

#include "app/core/app.h"
#include "engine/async/blocking_pool.h"

namespace harvel::app::test {

class DeletionWatch {
public:
    explicit DeletionWatch(App& app, bool held = false) : app_(app), state_(std::make_shared<State>()) {
        state_->held = held;
        app.delete_files_job = [state = state_](DownloadFiles files, std::function<void()> wake) {
            return watched(state, std::move(files), std::move(wake));
        };
    }
    void release() {
        {
            const std::lock_guard guard(state_->lock);
            state_->held = false;
        }
        state_->changed.notify_all();
    }
    // Until `count` jobs have ended.
    bool ended(std::size_t count, std::chrono::milliseconds patience = std::chrono::seconds(30)) {
        std::unique_lock guard(state_->lock);
        return state_->changed.wait_for(guard, patience, [&] { return state_->ended >= count; });
    }
    // Until `count` jobs wait at the hold.
    bool waiting(std::size_t count, std::chrono::milliseconds patience = std::chrono::seconds(30)) {
        std::unique_lock guard(state_->lock);
        return state_->changed.wait_for(guard, patience, [&] { return state_->waiting >= count; });
    }
    bool ended_over_frames(std::size_t count) { return over_frames([&] { return ended(count, frame); }); }
    bool waiting_over_frames(std::size_t count) { return over_frames([&] { return waiting(count, frame); }); }
    std::size_t ended_now() const {
        const std::lock_guard guard(state_->lock);
        return state_->ended;
    }

private:
    static constexpr std::chrono::milliseconds frame{10};
    template <class Done>
    bool over_frames(Done done) {
        const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!done()) {
            if (std::chrono::steady_clock::now() > give_up) return false;
            app_.run_command();
        }
        return true;
    }
    struct State {
        mutable std::mutex lock;
        std::condition_variable changed;
        bool held = false;
        std::size_t waiting = 0;
        std::size_t ended = 0;
    };
    static asio::awaitable<void> watched(std::shared_ptr<State> state, DownloadFiles files,
                                         std::function<void()> wake) {
        // A named job: gcc 12 destroys a lambda made inside the co_await twice.
        auto hold = [state] {
            std::unique_lock guard(state->lock);
            ++state->waiting;
            state->changed.notify_all();
            state->changed.wait(guard, [&] { return !state->held; });
            return true;
        };
        (void)co_await engine::run_blocking(std::move(hold));
        co_await delete_download_files_job(std::move(files), std::move(wake));
        {
            const std::lock_guard guard(state->lock);
            ++state->ended;
        }
        state->changed.notify_all();
    }
    App& app_;
    std::shared_ptr<State> state_;
};

// Frames run until `done` holds, 30 s at most: the list's saves, and what
// waits for one (a finished row's sidecar goes once the list that calls it
// Complete is on the disk), follow them.
template <class Done>
bool frames_until(App& app, Done done) {
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!done()) {
        if (std::chrono::steady_clock::now() > give_up) return false;
        app.run_command();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

}  // namespace harvel::app::test
