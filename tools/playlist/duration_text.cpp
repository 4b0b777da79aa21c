/*
 * Turns seconds into clock text, rounded to the nearest whole second: 75 gives 1:15, and from an
 * hour on the hours come first, so 3,675 gives 1:01:15.
 */
#include "tools/playlist/duration_text.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

namespace harvel::tools {
namespace {

std::string duration_two_digits(std::uint64_t value) {
    return (value < 10 ? "0" : "") + std::to_string(value);
}

}  // namespace

std::string format_duration(double seconds) {
    // NaN is false in every comparison, so it needs its own test. Neither it nor a negative number
    // may reach the cast to unsigned.
    if (std::isnan(seconds) || seconds < 0) seconds = 0;
    const double rounded = std::round(seconds);
    constexpr auto most = std::numeric_limits<std::uint64_t>::max();
    // 2^64 is the first double past the largest count.
    const std::uint64_t total =
        rounded >= 18446744073709551616.0 ? most : static_cast<std::uint64_t>(rounded);
    const std::uint64_t secs = total % 60;
    // The rounded total decides the form, so 3599.5 reads 1:00:00 and not 60:00.
    if (total < 3600) return std::to_string(total / 60) + ":" + duration_two_digits(secs);
    return std::to_string(total / 3600) + ":" + duration_two_digits((total / 60) % 60) + ":" +
           duration_two_digits(secs);
}

}  // namespace harvel::tools
