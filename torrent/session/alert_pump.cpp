/*
 * Moves the engine's alerts onto a strand and offers each to the registered waiters. After start,
 * the engine's callback posts a drain, which pops what is queued, runs the waiters in the order of
 * their ids and then the after-pass function. One mutex guards the waiters, the running flag and
 * the whole drain, so stop waits for a pass in progress.
 */
#include "torrent/session/alert_pump.h"

#include <sstream>
#include <vector>

namespace harvel::torrent {

AlertPump::AlertPump(lt::session& session, StrandPost post) : session_(session), post_(std::move(post)) {}

AlertPump::~AlertPump() { stop(); }

void AlertPump::start() {
    {
        const std::scoped_lock lock(lock_);
        running_ = true;
    }
    // The engine calls this on its own thread, where nothing may block.
    const std::weak_ptr<AlertPump> weak = weak_from_this();
    // Weak, so a drain still posted when the pump dies finds nothing and does nothing.
    const auto drain_later = [weak] {
        if (const auto pump = weak.lock()) pump->drain();
    };
    session_.set_alert_notify([post = post_, drain_later] { post(drain_later); });
    post_(drain_later);  // what came before the callback was set
}

void AlertPump::stop() {
    const std::scoped_lock lock(lock_);
    if (!running_) return;  // the engine's session may be gone by now
    session_.set_alert_notify([] {});
    running_ = false;
    waiters_.clear();
    after_ = nullptr;
}

std::uint64_t AlertPump::add(Waiter waiter) {
    const std::scoped_lock lock(lock_);
    const std::uint64_t id = next_++;
    waiters_.emplace(id, std::move(waiter));
    return id;
}

void AlertPump::remove(std::uint64_t id) {
    const std::scoped_lock lock(lock_);
    waiters_.erase(id);
}

void AlertPump::set_after_pass(std::function<void()> after) {
    const std::scoped_lock lock(lock_);
    after_ = std::move(after);
}

void AlertPump::drain() {
    const std::scoped_lock lock(lock_);
    if (!running_) return;
    // The engine owns these alerts and they stay valid only until the next pop_alerts, so a waiter
    // must copy what it keeps.
    std::vector<lt::alert*> alerts;
    session_.pop_alerts(&alerts);
    for (const lt::alert* alert : alerts) {
        for (auto waiter = waiters_.begin(); waiter != waiters_.end();) {
            if (waiter->second(*alert)) {
                waiter = waiters_.erase(waiter);
            } else {
                ++waiter;
            }
        }
    }
    if (after_) after_();
}

std::string key_of(const lt::info_hash_t& hashes) {
    std::ostringstream text;
    text << hashes.v1;
    return text.str();
}

}  // namespace harvel::torrent
