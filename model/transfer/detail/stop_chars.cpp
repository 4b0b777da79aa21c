/*
 * Finds where an address in free text ends by walking forward from its start. ASCII bytes are
 * looked up in a table built at compile time, with round and square brackets counted on the way;
 * other characters are decoded from UTF-8 and checked as wide stops.
 */
#include "model/transfer/detail/stop_chars.h"

#include <algorithm>
#include <array>

#include "engine/naming/unicode_text.h"

namespace harvel::model::transfer::detail {
namespace {

constexpr std::array<bool, 128> ascii_stops = [] {
    std::array<bool, 128> stops{};
    for (unsigned c = 0; c <= 0x20; ++c) stops[c] = true;  // controls and space
    stops[0x7F] = true;
    for (char c : std::string_view("\"'<>\\^`{|}")) stops[static_cast<unsigned char>(c)] = true;
    return stops;
}();

// Sorted, for the binary search.
constexpr std::array<char32_t, 30> punctuation_stops{
    0x00AB, 0x00BB, 0x200B, 0x2018, 0x2019, 0x201C, 0x201D, 0x2026, 0x2039, 0x203A, 0x3001,
    0x3002, 0x3008, 0x3009, 0x300A, 0x300B, 0x300C, 0x300D, 0x300E, 0x300F, 0x3010, 0x3011,
    0xFEFF, 0xFF01, 0xFF08, 0xFF09, 0xFF0C, 0xFF1A, 0xFF1B, 0xFF1F};

bool is_wide_stop(char32_t c) {
    if (engine::is_control_char(c) || engine::is_white_space(c)) return true;
    return std::ranges::binary_search(punctuation_stops, c);
}

}  // namespace

std::size_t address_end(std::string_view text, std::size_t start) {
    int parentheses = 0;
    int brackets = 0;
    std::size_t at = start;
    while (at < text.size()) {
        const auto byte = static_cast<unsigned char>(text[at]);
        if (byte < 0x80) {
            if (ascii_stops[byte]) break;
            if (byte == '(') ++parentheses;
            if (byte == '[') ++brackets;
            // The count is compared before it is lowered: in "x(1))" the first ")" finds 1 and is
            // kept, the second finds 0 and ends the address. Square brackets have their own count,
            // so the nesting of the two kinds is not compared.
            if (byte == ')' && parentheses-- == 0) break;
            if (byte == ']' && brackets-- == 0) break;
            ++at;
            continue;
        }
        // A window of one character keeps the decoder's offsets small in
        // any length of text.
        const engine::Utf8Char c = engine::utf8_char_at(text.substr(at, 4), 0);
        if (is_wide_stop(c.value)) break;
        // Steps over the whole character, so the end never falls inside one that was kept.
        at += c.size;
    }
    return at;
}

}  // namespace harvel::model::transfer::detail
