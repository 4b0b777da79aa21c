#pragma once
// Whole seconds since 1970 (UTC) by the system clock, for comparing with
// the Unix times services and peers send; 0 when the clock reads earlier.

#include <chrono>
#include <cstdint>

namespace harvel::platform::clock {

inline std::int64_t unix_now_secs() {
    const auto since = std::chrono::duration_cast<std::chrono::seconds>(
        std::chrono::system_clock::now().time_since_epoch());
    return since.count() > 0 ? static_cast<std::int64_t>(since.count()) : 0;
}

}  // namespace harvel::platform::clock
