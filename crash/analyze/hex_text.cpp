/*
 * Turns bytes into text, two digits each with the high half first: 0x0a gives "0a", and no bytes
 * give an empty string.
 */
#include "crash/analyze/hex_text.h"

namespace harvel::crash {

std::string hex_text(std::span<const std::uint8_t> bytes, HexLetters letters) {
    const char* digits = letters == HexLetters::upper ? "0123456789ABCDEF" : "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    for (const std::uint8_t byte : bytes) {
        out += digits[byte >> 4];
        out += digits[byte & 0x0f];
    }
    return out;
}

}  // namespace harvel::crash
