/*
 * Classifies characters for line breaking by scanning small constant tables, either inclusive code
 * point ranges or a plain list. The functions that take text decode its UTF-8 first and work on
 * code points, so callers can pass whole clusters or words.
 */
#include "ui/paragraphs/breaking/break_sets.h"

#include <algorithm>
#include <array>
#include <span>

#include "engine/naming/unicode_text.h"

namespace harvel::ui::paragraphs {
namespace {

struct Range {
    char32_t first;
    char32_t last;
};

bool in_ranges(std::span<const Range> ranges, char32_t c) {
    return std::ranges::any_of(ranges, [c](const Range& r) { return c >= r.first && c <= r.last; });
}

constexpr Range cjk_ranges[] = {{0x3000, 0x303F}, {0x3040, 0x30FF}, {0x3400, 0x4DBF},
                                {0x4E00, 0x9FFF}, {0xF900, 0xFAFF}, {0xFF00, 0xFFEF}};

// Hangul syllables are in neither range table, so Korean text wraps at its spaces and its joined
// lines get one.
constexpr Range no_space_ranges[] = {{0x0E00, 0x0EFF}, {0x1780, 0x17FF}, {0x3000, 0x30FF}, {0x3400, 0x4DBF},
                                     {0x4E00, 0x9FFF}, {0xF900, 0xFAFF}, {0xFF00, 0xFFEF}};

// The 49 characters no line may begin with.
constexpr std::array<char32_t, 49> no_line_start_chars = {
    // closing punctuation, the middle dot, the prolonged sound mark
    0x3001, 0x3002, 0xFF0C, 0xFF0E, 0x30FB, 0xFF1A, 0xFF1B, 0xFF1F, 0xFF01, 0x30FC,
    // closing brackets
    0xFF09, 0x300D, 0x300F, 0x3011, 0x3015, 0xFF5D, 0x3009, 0x300B,
    // iteration marks
    0x3005, 0x309D, 0x309E,
    // small hiragana
    0x3041, 0x3043, 0x3045, 0x3047, 0x3049, 0x3063, 0x3083, 0x3085, 0x3087,
    // small katakana
    0x30A1, 0x30A3, 0x30A5, 0x30A7, 0x30A9, 0x30C3, 0x30E3, 0x30E5, 0x30E7,
    // Latin closing punctuation
    ',', '.', ':', ';', '?', '!', ')', ']', '}', '%'};

}  // namespace

namespace winui {

bool is_cjk(char32_t c) { return in_ranges(cjk_ranges, c); }

// A single character outside the list makes the answer false, so a cluster passes only if all its
// code points are listed.
bool no_line_start(std::string_view text) {
    for (std::size_t at = 0; at < text.size();) {
        const engine::Utf8Char c = engine::utf8_char_at(text, at);
        if (!is_no_line_start_char(c.value)) return false;
        at += c.size;
    }
    return true;
}

}  // namespace winui

bool is_no_line_start_char(char32_t c) { return std::ranges::find(no_line_start_chars, c) != no_line_start_chars.end(); }

bool joins_without_space(char32_t c) { return in_ranges(no_space_ranges, c); }

// The 0 for an empty text lies in none of the tables, so it counts as an ordinary character.
char32_t first_char(std::string_view text) { return text.empty() ? 0 : engine::utf8_char_at(text, 0).value; }

char32_t last_char(std::string_view text) {
    if (text.empty()) return 0;
    // Steps back over continuation bytes (10xxxxxx) to the lead byte. For the bytes 61 E3 81 82 it
    // goes from index 3 to 1 and decodes U+3042.
    std::size_t at = text.size() - 1;
    while (at > 0 && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) --at;
    return engine::utf8_char_at(text, at).value;
}

}  // namespace harvel::ui::paragraphs
