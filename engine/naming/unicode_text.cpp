// ICU does the character work (decoding, white space and format classes;
// lower case is i18n's); the helpers that only touch ASCII stay plain loops.

#include "engine/naming/unicode_text.h"

#include "i18n/text_pieces.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <cstdint>

namespace harvel::engine {
namespace {

// Leaves every byte outside A-Z alone, including those of multi-byte UTF-8 characters, so lowering
// a text byte by byte cannot break one.
char ascii_lower_char(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Start of the last character of a non-empty text.
std::size_t last_char_start(std::string_view text) {
    // Needs non-empty text, which both callers make sure of first: on an empty one size() - 1
    // would wrap around.
    std::size_t pos = text.size() - 1;
    // A character is at most 4 bytes; stepping back over more continuation
    // bytes than that would land inside garbage, where any start will do.
    for (int step = 0; step < 3 && pos > 0; ++step) {
        const auto byte = static_cast<unsigned char>(text[pos]);
        // Bytes of the form 10xxxxxx continue a character, any other byte begins one. For
        // "a\xC2\xA0" pos goes from 2 to 1 and stops there, at 0xC2.
        if ((byte & 0xC0) != 0x80) break;
        --pos;
    }
    return pos;
}

}  // namespace

Utf8Char utf8_char_at(std::string_view text, std::size_t pos) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    const auto length = static_cast<std::int32_t>(text.size());
    auto index = static_cast<std::int32_t>(pos);
    UChar32 c = 0;
    // Moves index past what was read, at least one byte, and makes c negative for an ill-formed
    // sequence. The size returned comes from that move, so loops that add it to their position
    // always advance.
    U8_NEXT(bytes, index, length, c);
    return {c < 0 ? U'\uFFFD' : static_cast<char32_t>(c),
            static_cast<std::size_t>(index) - pos};
}

bool is_white_space(char32_t c) {
    return u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_WHITE_SPACE);
}

bool is_format_char(char32_t c) { return u_charType(static_cast<UChar32>(c)) == U_FORMAT_CHAR; }

bool is_control_char(char32_t c) { return c <= 0x1F || (c >= 0x7F && c <= 0x9F); }

bool has_white_space(std::string_view text) {
    for (std::size_t pos = 0; pos < text.size();) {
        const Utf8Char c = utf8_char_at(text, pos);
        if (is_white_space(c.value)) return true;
        pos += c.size;
    }
    return false;
}

bool starts_with_white_space(std::string_view text) {
    return !text.empty() && is_white_space(utf8_char_at(text, 0).value);
}

bool ends_with_white_space(std::string_view text) {
    if (text.empty()) return false;
    const std::size_t start = last_char_start(text);
    const Utf8Char last = utf8_char_at(text, start);
    // The character found must also reach the end of the text. In "\xC2\xA0\x80" the step back
    // lands on 0xC2, which decodes to a no-break space of 2 bytes out of 3, so the stray last byte
    // means the text does not end in white space.
    return start + last.size == text.size() && is_white_space(last.value);
}

std::string_view trim_end_white_space(std::string_view text) {
    while (ends_with_white_space(text)) text.remove_suffix(text.size() - last_char_start(text));
    return text;
}

std::string_view trim_white_space(std::string_view text) { return i18n::trim_unicode_space(text); }

std::string_view trim_end_dots_spaces(std::string_view text) {
    while (!text.empty() && (text.back() == '.' || text.back() == ' ')) text.remove_suffix(1);
    return text;
}

void append_utf8(std::string& out, char32_t c) {
    char buffer[U8_MAX_LENGTH];
    std::int32_t length = 0;
    UBool failed = false;
    // Sets failed for a surrogate or a value above U+10FFFF, which UTF-8 cannot encode.
    U8_APPEND(reinterpret_cast<std::uint8_t*>(buffer), length, U8_MAX_LENGTH,
              static_cast<UChar32>(c), failed);
    if (failed) {
        out += "\xEF\xBF\xBD";  // U+FFFD
        return;
    }
    out.append(buffer, static_cast<std::size_t>(length));
}

bool is_valid_utf8(std::string_view text) {
    for (std::size_t pos = 0; pos < text.size();) {
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
        auto index = static_cast<std::int32_t>(pos);
        UChar32 c = 0;
        U8_NEXT(bytes, index, static_cast<std::int32_t>(text.size()), c);
        // Looks at c directly because utf8_char_at gives U+FFFD both for a broken sequence and for
        // a correctly encoded U+FFFD, which is valid.
        if (c < 0) return false;
        pos = static_cast<std::size_t>(index);
    }
    return true;
}

std::string utf8_lossy(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (std::size_t pos = 0; pos < bytes.size();) {
        const Utf8Char c = utf8_char_at(bytes, pos);
        // A genuine U+FFFD takes this branch too and comes out as the same three bytes.
        if (c.value == U'\uFFFD') out += "\xEF\xBF\xBD";
        else out.append(bytes.substr(pos, c.size));
        pos += c.size;
    }
    return out;
}

std::string percent_decode(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size()) {
            const int high = hex_digit_value(text[i + 1]);
            const int low = hex_digit_value(text[i + 2]);
            if (high >= 0 && low >= 0) {
                out += static_cast<char>(high * 16 + low);
                // Skips the two digits, so decoded output is never decoded again: "%2541" becomes
                // "%41", not "A". The bytes produced need not be valid UTF-8.
                i += 2;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

std::string ascii_lower(std::string_view text) {
    std::string out(text);
    std::ranges::transform(out, out.begin(), ascii_lower_char);
    return out;
}

bool equals_ascii_nocase(std::string_view a, std::string_view b) {
    // Lowering ASCII never changes a length, so texts of different sizes cannot match.
    return a.size() == b.size() &&
           std::ranges::equal(a, b, {}, ascii_lower_char, ascii_lower_char);
}

}  // namespace harvel::engine
