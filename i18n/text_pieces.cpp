// The helpers, ASCII-only where codes are concerned; the UTF-8 check walks a
// text too long for ICU's 32-bit offsets in pieces cut before a lead byte.

#include "i18n/text_pieces.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <climits>
#include <cstdint>

namespace harvel::i18n {

// Bytes outside A to Z stay as they are, so UTF-8 text keeps its length and its other letters.
std::string ascii_lower(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return lower;
}

std::string ascii_upper(std::string_view text) {
    std::string upper(text);
    for (char& c : upper) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return upper;
}

std::string_view trim_blanks(std::string_view text) {
    constexpr std::string_view blanks = " \t\r\n\v\f";
    const auto first = text.find_first_not_of(blanks);
    // A text of blanks alone must return here, because substr throws when it is given npos as its
    // start.
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

bool is_ascii_letters(std::string_view text) {
    // Setting bit 0x20 folds upper case onto lower case: 'A' (0x41) becomes 'a' (0x61), while '['
    // (0x5B) becomes '{' (0x7B), just past 'z'. An empty text passes, here and in is_ascii_digits,
    // so callers that need content must check for it.
    return std::ranges::all_of(text, [](char c) { return (c | 0x20) >= 'a' && (c | 0x20) <= 'z'; });
}

bool is_ascii_digits(std::string_view text) {
    return std::ranges::all_of(text, [](char c) { return c >= '0' && c <= '9'; });
}

bool equals_ignoring_ascii_case(std::string_view a, std::string_view b) {
    // Comparing sizes first spares two copies when the lengths differ; ASCII lowering never
    // changes a length.
    return a.size() == b.size() && ascii_lower(a) == ascii_lower(b);
}

// The pieces are views into `text`, which must outlive them. "a,,b" split at "," gives "a", "" and
// "b", and an empty text gives one empty piece, so the result is never empty.
std::vector<std::string_view> split_at(std::string_view text, std::string_view separators) {
    std::vector<std::string_view> pieces;
    for (;;) {
        const auto at = text.find_first_of(separators);
        pieces.push_back(text.substr(0, at));
        if (at == std::string_view::npos) return pieces;
        text.remove_prefix(at + 1);
    }
}

bool in_word_list(std::string_view list, std::string_view word) {
    // Since split_at keeps empty pieces, an empty `word` matches an empty list or one with two
    // blanks in a row.
    return std::ranges::any_of(split_at(list, " "), [&](std::string_view listed) {
        return equals_ignoring_ascii_case(listed, word);
    });
}

bool is_utf8(std::string_view text) {
    // ICU counts in 32-bit offsets; longer texts are checked in pieces cut
    // before a lead byte.
    while (!text.empty()) {
        std::size_t piece = std::min<std::size_t>(text.size(), INT32_MAX);
        // text[piece] is the first byte left for the next round. While it is a continuation byte
        // (10xxxxxx) the cut would fall inside a character, and both halves would be reported as
        // invalid.
        while (piece < text.size() && piece > 0 &&
               (static_cast<unsigned char>(text[piece]) & 0xC0) == 0x80) {
            --piece;
        }
        const auto length = static_cast<std::int32_t>(piece);
        for (std::int32_t at = 0; at < length;) {
            UChar32 c;
            U8_NEXT(text.data(), at, length, c);
            // U8_NEXT gives a negative value for an ill-formed sequence, including one cut off by
            // the end of the text.
            if (c < 0) return false;
        }
        text.remove_prefix(piece);
    }
    return true;
}

namespace {

// The next character of `text` from `at` and where it ends; a byte that
// begins no character counts as one character that is not white space.
bool space_at(std::string_view text, std::size_t at, std::size_t& next) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    const auto length = static_cast<std::int32_t>(std::min<std::size_t>(text.size(), INT32_MAX));
    auto offset = static_cast<std::int32_t>(at);
    UChar32 c = 0;
    // The offset moves on even past an ill-formed byte; unicode_words relies on that to reach the
    // end of its loop.
    U8_NEXT(bytes, offset, length, c);
    next = static_cast<std::size_t>(offset);
    return c >= 0 && u_isUWhiteSpace(c);
}

}  // namespace

std::string_view trim_unicode_space(std::string_view text) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    const auto length = static_cast<std::int32_t>(text.size());
    std::int32_t begin = 0;
    while (begin < length) {
        std::int32_t next = begin;
        UChar32 c = 0;
        U8_NEXT(bytes, next, length, c);
        // An ill-formed byte ends the trimming and stays in the result, as any visible character
        // does.
        if (c < 0 || !u_isUWhiteSpace(c)) break;
        begin = next;
    }
    std::int32_t end = length;
    while (end > begin) {
        std::int32_t previous = end;
        UChar32 c = 0;
        // Steps back over a whole character, so a no-break space (C2 A0) goes as two bytes, and
        // never reads before `begin`, where the leading white space was already cut.
        U8_PREV(bytes, begin, previous, c);
        if (c < 0 || !u_isUWhiteSpace(c)) break;
        end = previous;
    }
    return text.substr(static_cast<std::size_t>(begin), static_cast<std::size_t>(end - begin));
}

std::vector<std::string_view> unicode_words(std::string_view text) {
    std::vector<std::string_view> words;
    std::size_t word_start = 0;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t next = at;
        if (space_at(text, at, next)) {
            // In "a  b" the first blank, at 1, adds "a" and moves word_start to 2; at the second
            // blank `at` equals word_start, so no empty word is added.
            if (at > word_start) words.push_back(text.substr(word_start, at - word_start));
            word_start = next;
        }
        at = next;
    }
    // The last word has no white space after it to add it in the loop.
    if (text.size() > word_start) words.push_back(text.substr(word_start));
    return words;
}

}  // namespace harvel::i18n
