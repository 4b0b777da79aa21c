#pragma once
// Where a drop window's results wait for the window thread: the texts
// dropped since the window last took them, and whether an accepted drag
// is over the window now. The drop layer fills it from its own thread and
// wakes the window; the window only takes, never waits.

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace harvel::platform::drop {

class DropSlot {
public:
    explicit DropSlot(std::function<void()> wake) : wake_(std::move(wake)) {}

    void set_dragging(bool on) {
        if (dragging_.exchange(on) != on) wake();
    }
    bool dragging() const { return dragging_.load(); }

    void put(std::vector<std::string> texts) {
        if (texts.empty()) return;
        {
            const std::lock_guard lock(mutex_);
            for (auto& text : texts) texts_.push_back(std::move(text));
        }
        wake();
    }
    // Every text dropped since the last call, in arrival order.
    std::vector<std::string> take() {
        const std::lock_guard lock(mutex_);
        return std::exchange(texts_, {});
    }

private:
    void wake() {
        if (wake_) wake_();
    }
    std::function<void()> wake_;
    std::atomic<bool> dragging_{false};
    std::mutex mutex_;
    std::vector<std::string> texts_;
};

}  // namespace harvel::platform::drop
