/*
 * Keeps the latest snapshot of each window and a queue of requests, each method holding one mutex
 * while it copies or moves them.
 */
#include "ui/access/bridge_exchange.h"

namespace harvel::ui::access {

bool BridgeExchange::publish(std::uint64_t window, std::string title, memory::AccessTree tree) {
    const std::lock_guard hold(lock_);
    windows_[window] = WindowSnapshot{std::move(title), std::move(tree)};
    // Only the publish that turns the flag from false to true answers true; a second one before
    // take_snapshots replaces the snapshot and answers false.
    return !std::exchange(changed_, true);
}

void BridgeExchange::window_gone(std::uint64_t window) {
    const std::lock_guard hold(lock_);
    windows_.erase(window);
    changed_ = true;
}

std::map<std::uint64_t, WindowSnapshot> BridgeExchange::take_snapshots() {
    const std::lock_guard hold(lock_);
    changed_ = false;
    // The map is copied, not emptied, so a window that has not published since stays in the next
    // result.
    return windows_;
}

void BridgeExchange::request(std::uint64_t window, memory::AccessRequest request) {
    std::function<void()> wake;
    {
        const std::lock_guard hold(lock_);
        requests_.emplace_back(window, std::move(request));
        wake = wake_;
    }
    // Called after the lock is released, so a wake that enters the exchange again cannot deadlock
    // on the mutex.
    if (wake) wake();
}

void BridgeExchange::set_wake(std::function<void()> wake) {
    const std::lock_guard hold(lock_);
    wake_ = std::move(wake);
}

std::vector<std::pair<std::uint64_t, memory::AccessRequest>> BridgeExchange::take_requests() {
    const std::lock_guard hold(lock_);
    return std::exchange(requests_, {});
}

}  // namespace harvel::ui::access
