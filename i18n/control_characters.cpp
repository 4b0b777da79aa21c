// Both kinds of hidden character, one scanner: control_characters.h (whose
// controls take in the line and paragraph separators, U+2028 and U+2029,
// which start a line in many viewers) and invisible_characters.h.
#include "i18n/control_characters.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <cstdint>
#include <cstdio>
#include <optional>

#include "i18n/invisible_characters.h"

namespace harvel::i18n {
namespace {

bool is_control(char32_t code) {
    return code < 0x20 || (code >= 0x7f && code <= 0x9f) || code == 0x2028 || code == 0x2029 ||
           (code >= 0x202a && code <= 0x202e) || (code >= 0x2066 && code <= 0x2069);
}

bool is_invisible(char32_t code) {
    return is_control(code) || u_hasBinaryProperty(static_cast<UChar32>(code), UCHAR_DEFAULT_IGNORABLE_CODE_POINT);
}

// The character at `at` when `hidden` holds for it.
std::optional<HiddenCharacter> hidden_at(std::string_view text, std::size_t at, bool (*hidden)(char32_t)) {
    const auto first = static_cast<unsigned char>(text[at]);
    // A byte below 0x80 is its own character; DEL and C0 are controls.
    if (first < 0x80) {
        if (!hidden(first)) return std::nullopt;
        return HiddenCharacter{first, 1};
    }
    auto offset = static_cast<std::int32_t>(at);
    UChar32 code = 0;
    U8_NEXT(reinterpret_cast<const std::uint8_t*>(text.data()), offset, static_cast<std::int32_t>(text.size()), code);
    if (code < 0 || !hidden(static_cast<char32_t>(code))) return std::nullopt;
    return HiddenCharacter{static_cast<char32_t>(code), static_cast<std::size_t>(offset) - at};
}

bool has_any(std::string_view text, bool (*hidden)(char32_t)) {
    for (std::size_t at = 0; at < text.size(); ++at) {
        if (hidden_at(text, at, hidden)) return true;
    }
    return false;
}

std::string escaped(std::string_view text, bool (*hidden)(char32_t)) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        const auto found = hidden_at(text, at, hidden);
        if (!found) {
            out += text[at++];
            continue;
        }
        char escape[16];
        std::snprintf(escape, sizeof escape, found->length == 1 ? "\\x%02x" : "\\u%04x",
                      static_cast<unsigned>(found->code));
        out += escape;
        at += found->length;
    }
    return out;
}

}  // namespace

bool has_control_character(std::string_view text) { return has_any(text, is_control); }

bool has_invisible_character(std::string_view text) { return has_any(text, is_invisible); }

std::optional<HiddenCharacter> invisible_character_at(std::string_view text, std::size_t at) {
    return hidden_at(text, at, is_invisible);
}

std::string escape_control_characters(std::string_view text) { return escaped(text, is_control); }

}  // namespace harvel::i18n
