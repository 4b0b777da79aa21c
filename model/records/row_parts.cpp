// The one rule of the row's parts beyond their tables.

#include "model/records/row_parts.h"

#include <algorithm>
#include <limits>

namespace harvel::model {

std::uint32_t Seen::capped_rtt(std::uint64_t milliseconds) {
    return static_cast<std::uint32_t>(
        std::min<std::uint64_t>(milliseconds, std::numeric_limits<std::uint32_t>::max()));
}

Seen Seen::from_measurement(const Measurement& measurement) {
    Seen seen;
    seen.ip = measurement.address;
    seen.proxied = measurement.proxied;
    if (measurement.cdn) seen.cdn = std::string(*measurement.cdn);
    if (const auto& rtt = measurement.rtt) {
        constexpr std::uint64_t most = std::numeric_limits<std::uint64_t>::max();
        const std::uint64_t fraction = rtt->nanoseconds / 1'000'000;
        // seconds × 1000 + fraction, or the cap where it would not fit 64 bits.
        const bool overflows = rtt->seconds > (most - fraction) / 1000;
        seen.rtt_ms = overflows ? std::numeric_limits<std::uint32_t>::max()
                                : capped_rtt(rtt->seconds * 1000 + fraction);
    }
    return seen;
}

}  // namespace harvel::model
