/*
 * Reads the digit count for a batch pattern and expands an inclusive range of numbers or
 * characters into one string per step. Neither expansion caps its range, and a start above the end
 * gives an empty list.
 */
#include "app/helpers/batch_ranges.h"

#include <algorithm>
#include <charconv>

#include "engine/naming/unicode_text.h"
#include "i18n/whole_number.h"

namespace harvel::app {

std::uint32_t wildcard_digits(std::string_view field) {
    const auto digits = i18n::parse_whole_number(engine::trim_white_space(field));
    // Overflow is told apart from other parse failures, so a huge number gives 10, as "25" does
    // through the min below, while "abc" gives 1.
    if (!digits && digits.error() == i18n::NumberProblem::TooLarge) return largest_wildcard_digits;
    if (!digits || *digits == 0) return 1;
    return static_cast<std::uint32_t>(std::min<std::uint64_t>(*digits, largest_wildcard_digits));
}

std::vector<std::string> batch_numbers(std::uint64_t from, std::uint64_t to, std::uint32_t digits) {
    std::vector<std::string> numbers;
    for (std::uint64_t n = from; n <= to; ++n) {
        std::string text = std::to_string(n);
        // With 3 digits, 7 becomes "007" and 1234 stays; the test also keeps the unsigned
        // subtraction from wrapping.
        if (text.size() < digits) text.insert(0, digits - text.size(), '0');
        numbers.push_back(std::move(text));
        if (n == to) break;  // To may be the largest value
    }
    return numbers;
}

std::vector<std::string> batch_letters(char32_t from, char32_t to) {
    std::vector<std::string> letters;
    for (char32_t c = from; c <= to; ++c) {
        std::string letter;
        engine::append_utf8(letter, c);
        letters.push_back(std::move(letter));
        if (c == to) break;
    }
    return letters;
}

}  // namespace harvel::app
