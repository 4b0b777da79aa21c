// Written out by hand: every character checked, padding only at the end,
// and leftover bits required to be zero.

#include "i18n/base64.h"

namespace harvel::i18n {
namespace {

// Converts bytes to Base64 text and back, with no state kept between calls. The encoder indexes
// this table by 6-bit values and sextet reverses it by character ranges, so the two must change
// together.
constexpr std::string_view alphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int sextet(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

}  // namespace

std::string encode_base64(std::string_view bytes) {
    std::string text;
    text.reserve((bytes.size() + 2) / 3 * 4);
    // The last group may hold one or two bytes; zeros fill the rest.
    for (std::size_t at = 0; at < bytes.size(); at += 3) {
        const std::size_t taken = bytes.size() - at < 3 ? bytes.size() - at : 3;
        std::uint32_t group = 0;
        for (std::size_t i = 0; i < 3; ++i) {
            const auto byte = i < taken ? static_cast<unsigned char>(bytes[at + i]) : 0u;
            group = (group << 8) | byte;
        }
        for (std::size_t i = 0; i < 4; ++i) {
            // n bytes need n + 1 characters. "M" (0x4D) gives values 19 and 16, hence "TQ==".
            text += i <= taken ? alphabet[(group >> (18 - 6 * i)) & 0x3F] : '=';
        }
    }
    return text;
}

// Empty text yields an empty vector, not a failure.
std::optional<std::vector<std::uint8_t>> decode_base64_strict(std::string_view text) {
    if (text.size() % 4 != 0) return std::nullopt;
    const std::size_t padding = text.ends_with("==") ? 2 : text.ends_with('=') ? 1 : 0;

    std::vector<std::uint8_t> bytes;
    bytes.reserve(text.size() / 4 * 3);
    const std::size_t data_chars = text.size() - padding;
    std::uint32_t bits = 0;
    int bit_count = 0;
    for (std::size_t i = 0; i < data_chars; ++i) {
        const int value = sextet(text[i]);
        if (value < 0) return std::nullopt;  // also a '=' inside
        bits = (bits << 6) | static_cast<std::uint32_t>(value);
        bit_count += 6;
        // For "TQ==" the 12 collected bits give 0x4D and leave four zeros. "TR==" leaves a 1 and
        // is refused after the loop.
        if (bit_count >= 8) {
            bit_count -= 8;
            bytes.push_back(static_cast<std::uint8_t>(bits >> bit_count));
            bits &= (1u << bit_count) - 1;
        }
    }
    if (bits != 0) return std::nullopt;  // leftover bits must be zero
    return bytes;
}

}  // namespace harvel::i18n
