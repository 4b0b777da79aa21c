#pragma once
// The words every window uses for sizes, transfer rates, remaining times
// and dates. English is built directly with plain digits; every other
// language takes the catalogue's unit and plural rows and its number format.

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/local_time.h"

namespace harvel::model {

// Binary units: 1 KB is 1024 bytes; nothing above GB.
inline constexpr std::uint64_t kilobyte = 1024;
inline constexpr std::uint64_t megabyte = kilobyte * 1024;
inline constexpr std::uint64_t gigabyte = megabyte * 1024;

std::string size_text(std::uint64_t bytes);
// The progress window's: three fraction digits, KB for anything below 1 MB.
std::string size_text_precise(std::uint64_t bytes);
std::string speed_text(double bytes_per_second);
std::string duration_text(double seconds);
// `percent`: the caller's formatted percentage.
std::string checking_text(std::string_view percent);

// Time stamps that downloads keep are local times written as
// "%b %d %H:%M:%S %Y" with English month names in every language.
std::string log_timestamp_now();
std::string log_timestamp_at(std::time_t moment);
std::optional<platform::LocalDateTime> parse_log_timestamp(std::string_view text);
// A stored stamp as the user reads it; any other text unchanged.
std::string timestamp_text(std::string_view stored);
std::string date_time_text(const platform::LocalDateTime& when);

// A category's file types joined by single blanks.
std::string types_text(std::span<const std::string> types);

}  // namespace harvel::model
