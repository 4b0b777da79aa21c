#pragma once
// The words every window uses for sizes, transfer rates, remaining times
// and dates. English is built directly with plain digits; every other
// language takes the catalogue's unit and plural rows and its number format.

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "i18n/size_texts.h"
#include "platform/local_time.h"

namespace harvel::model {

// Sizes and rates are the one formatter's (i18n/size_texts.h).
using i18n::gigabyte;
using i18n::kilobyte;
using i18n::megabyte;
using i18n::size_text;
using i18n::size_text_precise;
using i18n::estimated_size_text;
using i18n::speed_text;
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
