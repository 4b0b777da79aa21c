#pragma once
// What the services' device flows share: a code's life and a poll's pace
// as the program takes them from what a service names.

#include <algorithm>
#include <chrono>
#include <cstdint>

#include "debrid/device_sign_in.h"

namespace harvel::debrid {

// AllDebrid always, and TorBox below its shortest pace, are polled every 5 s.
inline constexpr std::chrono::seconds steady_poll{5};

inline std::chrono::seconds code_life(std::uint64_t seconds) {
    return std::chrono::seconds(std::min<std::uint64_t>(seconds, longest_code_life.count()));
}

// A pace the service names is taken up to the longest a code lives: a
// larger one would outlive any code (and a huge one overflow).
inline std::chrono::seconds named_interval(std::uint64_t seconds) {
    return std::chrono::seconds(std::clamp<std::uint64_t>(seconds, 1, longest_code_life.count()));
}

}  // namespace harvel::debrid
