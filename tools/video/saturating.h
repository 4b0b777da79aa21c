#pragma once
// The conversions every size estimate, frame rate and bit rate of the video
// choices shares: a real truncated or rounded into an unsigned range, with
// what lies beyond the range held at its ends.

#include <cstdint>

namespace harvel::tools {

// Truncated toward zero; zero or less (and NaN) gives 0, beyond 64 bits the largest value.
std::uint64_t saturating_u64(double value);

// Rounded half away from zero, then held in 0 … 4294967295 (NaN gives 0).
std::uint32_t rounded_u32(double value);

// kbit/s over seconds in bytes: rate × seconds × 1000 / 8, truncated and held.
std::uint64_t bytes_of_rate(double kbps, double seconds);

}  // namespace harvel::tools
