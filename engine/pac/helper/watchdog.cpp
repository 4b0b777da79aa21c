// The watchdog's loop, which sleeps until the nearest deadline and asks each
// late context once, and the deadline pushed back by time spent in look-ups.

#include "engine/pac/helper/watchdog.h"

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
    for (;;) {
        const SteadyTime now = std::chrono::steady_clock::now();
        SteadyTime next = SteadyTime::max();
        for (auto& [id, armed] : armed_) {
            if (armed.asked) continue;
            if (now > armed.deadline) {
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
    const auto found = armed_.find(id);
    return found == armed_.end() || now > found->second.deadline;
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
