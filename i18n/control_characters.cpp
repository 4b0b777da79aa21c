#include "i18n/control_characters.h"

#include <cstdio>

namespace harvel::i18n {
namespace {

// The length in bytes of the control character at `at`, 0 for none.
std::size_t control_length(std::string_view text, std::size_t at) {
    const auto byte = static_cast<unsigned char>(text[at]);
    if (byte < 0x20 || byte == 0x7f) return 1;
    if (at + 1 >= text.size()) return 0;
    const auto second = static_cast<unsigned char>(text[at + 1]);
    // U+0080-U+009F in UTF-8: C2 80 to C2 9F.
    if (byte == 0xc2 && second >= 0x80 && second <= 0x9f) return 2;
    if (byte != 0xe2 || at + 2 >= text.size()) return 0;
    const auto third = static_cast<unsigned char>(text[at + 2]);
    // The direction controls, which make a text show other than it
    // reads: U+202A-U+202E (E2 80 AA-AE) and U+2066-U+2069 (E2 81 A6-A9).
    if (second == 0x80 && third >= 0xaa && third <= 0xae) return 3;
    if (second == 0x81 && third >= 0xa6 && third <= 0xa9) return 3;
    return 0;
}

// The code point of a control character of `length` bytes at `bytes`.
unsigned code_point(const unsigned char* bytes, std::size_t length) {
    if (length == 1) return bytes[0];
    if (length == 2) return ((bytes[0] & 0x1fu) << 6) | (bytes[1] & 0x3fu);
    return ((bytes[0] & 0x0fu) << 12) | ((bytes[1] & 0x3fu) << 6) | (bytes[2] & 0x3fu);
}

}  // namespace

bool has_control_character(std::string_view text) {
    for (std::size_t at = 0; at < text.size(); ++at) {
        if (control_length(text, at) != 0) return true;
    }
    return false;
}

std::string escape_control_characters(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t length = control_length(text, at);
        if (length == 0) {
            out += text[at++];
            continue;
        }
        char escape[8];
        const unsigned code = code_point(reinterpret_cast<const unsigned char*>(text.data() + at), length);
        std::snprintf(escape, sizeof escape, length == 1 ? "\\x%02x" : "\\u%04x", code);
        out += escape;
        at += length;
    }
    return out;
}

}  // namespace harvel::i18n
