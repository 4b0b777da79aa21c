// The watchdog's loop, which sleeps until the nearest deadline and asks each
// late context once, and the deadline pushed back by time spent in look-ups.

#include "engine/pac/detail/watchdog.h"

#include <js/Interrupt.h>
#include <pthread.h>

#include <algorithm>

namespace harvel::engine::detail {

Watchdog& Watchdog::get() {
    // Never destroyed: evaluations may still be running while static
    // objects are torn down at exit.
    static auto* watchdog = new Watchdog();
    return *watchdog;
}

Watchdog::Watchdog() : thread_([this] { run(); }) {}

void Watchdog::run() {
    pthread_setname_np(pthread_self(), "qrv-pac-watch");
    std::unique_lock lock(mutex_);
    while (!shut_) {
        const SteadyTime now = std::chrono::steady_clock::now();
        SteadyTime next = SteadyTime::max();
        for (auto& [id, armed] : armed_) {
            if (armed.asked) continue;
            if (stopping_ || now > armed.deadline) {
                // Safe from any thread; the context stays alive while armed,
                // and disarming waits for this lock.
                JS_RequestInterruptCallback(armed.cx);
                armed.asked = true;
            } else {
                next = std::min(next, armed.deadline);
            }
        }
        if (next == SteadyTime::max()) {
            wake_.wait(lock);
        } else {
            wake_.wait_until(lock, next);
        }
    }
}

std::uint64_t Watchdog::arm(JSContext* cx, SteadyTime deadline) {
    const std::lock_guard lock(mutex_);
    const std::uint64_t id = next_id_++;
    armed_.emplace(id, Armed{.cx = cx, .deadline = deadline});
    wake_.notify_one();
    return id;
}

void Watchdog::disarm(std::uint64_t id) {
    const std::lock_guard lock(mutex_);
    armed_.erase(id);
}

SteadyTime Watchdog::deadline(std::uint64_t id) {
    const std::lock_guard lock(mutex_);
    const auto found = armed_.find(id);
    return found == armed_.end() ? SteadyTime::min() : found->second.deadline;
}

void Watchdog::move(std::uint64_t id, SteadyTime deadline) {
    const std::lock_guard lock(mutex_);
    const auto found = armed_.find(id);
    if (found == armed_.end()) return;
    found->second.deadline = deadline;
    found->second.asked = false;
    wake_.notify_one();
}

bool Watchdog::passed(std::uint64_t id) {
    const SteadyTime now = std::chrono::steady_clock::now();
    const std::lock_guard lock(mutex_);
    if (stopping_) return true;
    const auto found = armed_.find(id);
    return found == armed_.end() || now > found->second.deadline;
}

void Watchdog::deliver(const std::function<void()>& change) {
    const std::lock_guard lock(mutex_);
    change();
    lookups_.notify_all();
}

bool Watchdog::wait(const std::function<bool()>& ready, SteadyTime until) {
    std::unique_lock lock(mutex_);
    lookups_.wait_until(lock, until, [&] { return stopping_ || ready(); });
    return ready();
}

void Watchdog::stop_all() {
    const std::lock_guard lock(mutex_);
    stopping_ = true;
    wake_.notify_one();
    lookups_.notify_all();
}

void Watchdog::shut_down() {
    {
        const std::lock_guard lock(mutex_);
        shut_ = true;
        wake_.notify_one();
    }
    if (thread_.joinable()) thread_.join();
}

DeadlineCell::DeadlineCell(JSContext* cx, SteadyTime deadline, SteadyTime cap)
    : id_(Watchdog::get().arm(cx, deadline)), cap_(cap) {}

DeadlineCell::~DeadlineCell() { Watchdog::get().disarm(id_); }

bool DeadlineCell::passed() const { return Watchdog::get().passed(id_); }

void DeadlineCell::add_lookup_time(std::chrono::steady_clock::duration spent) {
    Watchdog& watchdog = Watchdog::get();
    watchdog.move(id_, std::min(watchdog.deadline(id_) + spent, cap_));
}

}  // namespace harvel::engine::detail
