#pragma once
// The two clocks of the remote's records: the wall clock for the times
// people read (`added`, `seen`, when the list was saved), the monotonic
// clock for a code's life and the spacing of tries, which setting the
// system clock must not change. Tests hand in clocks of their own.

#include <chrono>
#include <cstdint>
#include <functional>

namespace harvel::remote {

using Monotonic = std::chrono::steady_clock;

// Whole seconds since 1970-01-01 00:00:00 UTC; 0 for a clock set earlier.
std::int64_t unix_now_secs();

struct Clocks {
    std::function<std::int64_t()> wall = unix_now_secs;
    std::function<Monotonic::time_point()> monotonic = [] { return Monotonic::now(); };
};

}  // namespace harvel::remote
