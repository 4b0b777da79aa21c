#pragma once
// Numbers as the interface shows them: plain digits, "." and no grouping in
// English, the number format of the interface language otherwise.

#include <cstdint>
#include <string>

namespace harvel::i18n {

std::string format_decimal(double value, std::uint16_t fraction_digits);
// `fraction` × 100 with a percent sign.
std::string format_percent(double fraction, std::uint16_t fraction_digits);
std::string format_integer(std::uint64_t value);

}  // namespace harvel::i18n
