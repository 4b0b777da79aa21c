/*
 * Copies a text byte by byte, replacing control characters with visible escapes and leaving other
 * bytes, those of longer characters included, untouched.
 */
#include "torrent/names/shown_text.h"

#include <cstdio>

namespace harvel::torrent {
namespace {

std::string shown_hex_escape(const char* form, unsigned value) {
    char text[8];
    std::snprintf(text, sizeof text, form, value);
    return text;
}

}  // namespace

std::string shown_text(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t at = 0; at < text.size(); ++at) {
        // Unsigned, since a plain char may be signed and bytes from 0x80 up would then compare
        // below 0x20.
        const auto byte = static_cast<unsigned char>(text[at]);
        if (byte == '\r') {
            out += "\\r";
        } else if (byte == '\n') {
            out += "\\n";
        } else if (byte == '\t') {
            out += "\\t";
        } else if (byte < 0x20 || byte == 0x7f) {
            out += shown_hex_escape("\\x%02x", byte);
        } else if (byte == 0xc2 && at + 1 < text.size() && static_cast<unsigned char>(text[at + 1]) >= 0x80 &&
                   static_cast<unsigned char>(text[at + 1]) <= 0x9f) {
            // U+0085 is written 0xc2 0x85, so the second byte alone gives the code point; `++at`
            // consumes it.
            out += shown_hex_escape("\\u%04x", static_cast<unsigned char>(text[++at]));
        } else {
            out += static_cast<char>(byte);
        }
    }
    return out;
}

}  // namespace harvel::torrent
