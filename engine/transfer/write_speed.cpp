// Decayed sums of bytes and seconds: each write weighs a little less than
// the one after it, so a disk that starts to lag is seen within a few
// writes.

#include "engine/transfer/write_speed.h"

#include <algorithm>

namespace harvel::engine {
namespace {

constexpr double decay = 0.9;
// A write into the page cache this small says nothing about the disk.
constexpr std::uint64_t least_sample = 65'536;

}  // namespace

void WriteSpeed::note(std::uint64_t bytes, std::chrono::steady_clock::duration took) {
    if (bytes < least_sample) return;
    const double seconds = std::chrono::duration<double>(took).count();
    std::lock_guard lock(mutex_);
    bytes_ = bytes_ * decay + static_cast<double>(bytes);
    seconds_ = seconds_ * decay + std::max(seconds, 1e-9);
}

double WriteSpeed::bytes_per_second() const {
    std::lock_guard lock(mutex_);
    return seconds_ > 0 ? bytes_ / seconds_ : 0;
}

bool WriteSpeed::lagging(std::chrono::steady_clock::time_point now) const {
    return now.time_since_epoch().count() < lag_until_.load(std::memory_order_relaxed);
}

void WriteSpeed::note_direct(std::chrono::steady_clock::duration took,
                             std::chrono::steady_clock::time_point now) {
    using Duration = std::chrono::steady_clock::duration;
    if (took < slow_write) {
        lag_span_.store(0, std::memory_order_relaxed);
        return;
    }
    const Duration last(lag_span_.load(std::memory_order_relaxed));
    const Duration span = std::clamp<Duration>(last * 2, lag_least, lag_most);
    lag_span_.store(span.count(), std::memory_order_relaxed);
    lag_until_.store((now + span).time_since_epoch().count(), std::memory_order_relaxed);
}

void WriteSpeed::note_batch(std::uint64_t bytes, std::chrono::steady_clock::duration took) {
    note(bytes, took);
    // The lag's end stored as the clock's zero: the write line and the
    // transfer thread need not read one clock.
    if (bytes >= least_sample && took < slow_write) lag_until_.store(0, std::memory_order_relaxed);
}

std::uint64_t WriteSpeed::bound() const {
    const double speed = bytes_per_second();
    if (speed <= 0) return ceiling;
    const double held = speed * std::chrono::duration<double>(horizon).count();
    return static_cast<std::uint64_t>(
        std::clamp(held, static_cast<double>(floor), static_cast<double>(ceiling)));
}

}  // namespace harvel::engine
