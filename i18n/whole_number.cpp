/*
 * Turns typed digits of any script into ASCII first, then adds them up in 64 bits, telling empty,
 * malformed and oversized input apart.
 */
#include "i18n/whole_number.h"

#include <limits>
#include <string>

#include "i18n/ui_numbers.h"

namespace harvel::i18n {

std::expected<std::uint64_t, NumberProblem> parse_whole_number(std::string_view typed) {
    if (typed.empty()) return std::unexpected(NumberProblem::Empty);
    const std::string ascii = ascii_digits(typed);
    std::string_view text = ascii;
    if (text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return std::unexpected(NumberProblem::NotDecimal);
    constexpr std::uint64_t largest = std::numeric_limits<std::uint64_t>::max();
    std::uint64_t value = 0;
    bool too_large = false;
    for (const char c : text) {
        if (c < '0' || c > '9') return std::unexpected(NumberProblem::NotDecimal);
        const auto digit = static_cast<std::uint64_t>(c - '0');
        // Tests before multiplying, so value never wraps: at 1844674407370955161 a next digit 5
        // still fits, a 6 does not. The scan goes on afterwards, so a later letter still gives
        // NotDecimal.
        if (value > (largest - digit) / 10) too_large = true;
        if (!too_large) value = value * 10 + digit;
    }
    if (too_large) return std::unexpected(NumberProblem::TooLarge);
    return value;
}

}  // namespace harvel::i18n
