#pragma once
// A wake-up for every task waiting at the moment it fires.

#include <asio/awaitable.hpp>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>

namespace harvel::engine {

// Wakes every task sleeping on it at the moment it fires and keeps nothing
// for later sleepers. A sleeper arms first and checks its condition after,
// so a notification that falls between the check and the sleep still wakes it.
class WakeNotification {
  public:
    class Armed {
        friend class WakeNotification;
        explicit Armed(std::uint64_t epoch) : epoch_(epoch) {}
        std::uint64_t epoch_;
    };
    enum class Wake : std::uint8_t { Slept, Woken, Cancelled };

    WakeNotification() = default;
    WakeNotification(const WakeNotification&) = delete;
    WakeNotification& operator=(const WakeNotification&) = delete;

    Armed arm() const;
    void notify_waiters();

    // Sleeps for `delay` unless the notification fires after `armed` was
    // taken. Cancelled when the calling task's cancellation slot fires.
    asio::awaitable<Wake> sleep_or_woken(Armed armed, std::chrono::steady_clock::duration delay);

  private:
    struct Sleeper;
    void unlink(Sleeper& sleeper);

    mutable std::mutex mutex_;
    std::atomic<std::uint64_t> epoch_{0};  // written under mutex_
    Sleeper* sleepers_ = nullptr;          // intrusive list; the nodes live in the sleeping frames
};

}  // namespace harvel::engine
