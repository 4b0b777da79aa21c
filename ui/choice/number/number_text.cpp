/*
 * Reads, checks, limits and steps decimal numbers without keeping any state. parse_clamped and
 * valid_number both rest on read_unsigned, so they agree on what counts as a number.
 */
#include "ui/choice/number/number_text.h"

#include <algorithm>
#include <limits>

namespace harvel::ui::choice::winui {

std::optional<std::uint64_t> read_unsigned(std::string_view text) {
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return std::nullopt;
    constexpr std::uint64_t top = std::numeric_limits<std::uint64_t>::max();
    std::uint64_t value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        const auto digit = static_cast<std::uint64_t>(c - '0');
        // Tested before multiplying, because the product could wrap. After 1844674407370955161 a 5
        // still fits and gives 2^64 − 1, while a 6 is refused.
        if (value > (top - digit) / 10) return std::nullopt;
        value = value * 10 + digit;
    }
    return value;
}

std::uint64_t parse_clamped(std::string_view text, std::uint64_t minimum, std::uint64_t maximum) {
    const std::uint64_t value = read_unsigned(text).value_or(minimum);
    return std::min(std::max(value, minimum), maximum);
}

bool valid_number(std::string_view text, std::uint64_t minimum, std::uint64_t maximum) {
    const auto value = read_unsigned(text);
    return value && *value >= minimum && *value <= maximum;
}

std::size_t digit_limit(std::uint64_t maximum) {
    std::size_t digits = 1;
    while (maximum >= 10) {
        maximum /= 10;
        ++digits;
    }
    return digits;
}

std::uint64_t stepped(std::uint64_t value, std::int64_t step, std::uint64_t minimum, std::uint64_t maximum) {
    constexpr std::uint64_t top = std::numeric_limits<std::uint64_t>::max();
    // Negated as an unsigned value, which is defined even for the lowest step, −2^63.
    const std::uint64_t by = step < 0 ? 0 - static_cast<std::uint64_t>(step) : static_cast<std::uint64_t>(step);
    std::uint64_t moved = 0;
    if (step < 0) moved = value < by ? 0 : value - by;
    else moved = value > top - by ? top : value + by;
    // Clamping comes after the step, so a value outside the range lands on its edge: 900 stepped
    // by −1 with a maximum of 500 gives 500.
    return std::min(std::max(moved, minimum), maximum);
}

void keep_digits(std::string& text, std::size_t limit) {
    std::erase_if(text, [](char c) { return c < '0' || c > '9'; });
    if (text.size() > limit) text.resize(limit);
}

}  // namespace harvel::ui::choice::winui
