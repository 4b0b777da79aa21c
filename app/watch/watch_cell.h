#pragma once
// What a long-lived watch thread publishes for the window: the last value
// read (none before its first cycle), a generation that counts the
// publications, and a stop mark the thread checks once a cycle. Readers
// copy the value under the lock; publications notify every waiter.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>

namespace harvel::app::lookwatch {

template <typename T>
class WatchCell {
public:
    static std::shared_ptr<WatchCell> make() { return std::make_shared<WatchCell>(); }

    // False when the reading equals what is held: nothing is published.
    // Also false once stopped; `stopped` tells the watch to end.
    bool publish(const T& reading, bool& stopped) {
        {
            const std::lock_guard lock(mutex_);
            stopped = stop_;
            if (stop_ || (value_ && *value_ == reading)) return false;
            value_ = reading;
            ++generation_;
        }
        published_.notify_all();
        return true;
    }

    std::optional<T> read() const {
        const std::lock_guard lock(mutex_);
        return value_;
    }

    // Waits at most `limit` for a first value.
    std::optional<T> read_first(std::chrono::milliseconds limit) const {
        std::unique_lock lock(mutex_);
        published_.wait_for(lock, limit, [this] { return value_.has_value(); });
        return value_;
    }

    // Waits at most `limit` for a generation past `seen`; the generation then.
    std::uint64_t wait_past(std::uint64_t seen, std::chrono::milliseconds limit) const {
        std::unique_lock lock(mutex_);
        published_.wait_for(lock, limit, [&] { return generation_ > seen; });
        return generation_;
    }

    std::uint64_t generation() const {
        const std::lock_guard lock(mutex_);
        return generation_;
    }

    void stop() {
        const std::lock_guard lock(mutex_);
        stop_ = true;
    }
    bool stopped() const {
        const std::lock_guard lock(mutex_);
        return stop_;
    }

private:
    mutable std::mutex mutex_;
    mutable std::condition_variable published_;
    std::optional<T> value_;
    std::uint64_t generation_ = 0;
    bool stop_ = false;
};

}  // namespace harvel::app::lookwatch
