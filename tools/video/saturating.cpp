/*
 * Turns reals into unsigned integers by testing the range before each cast, since casting a double
 * whose value does not fit is undefined behaviour in C++.
 */
#include "tools/video/saturating.h"

#include <cmath>
#include <limits>

namespace harvel::tools {

std::uint64_t saturating_u64(double value) {
    // Negated so that NaN, for which every ordered comparison is false, also gives 0.
    if (!(value > 0)) return 0;
    // 2^64 is exact as a double; anything at or above it does not fit.
    constexpr double limit = 18446744073709551616.0;
    if (value >= limit) return std::numeric_limits<std::uint64_t>::max();
    return static_cast<std::uint64_t>(value);
}

std::uint32_t rounded_u32(double value) {
    if (std::isnan(value)) return 0;
    const double rounded = std::round(value);
    if (rounded <= 0) return 0;
    if (rounded >= 4294967295.0) return std::numeric_limits<std::uint32_t>::max();
    return static_cast<std::uint32_t>(rounded);
}

std::uint64_t bytes_of_rate(double kbps, double seconds) { return saturating_u64(kbps * seconds * 125.0); }

}  // namespace harvel::tools
