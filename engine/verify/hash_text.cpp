// A checksum read as "name:hex", "name=hex" or bare hex (the algorithm told
// by its length), with the file name checksum tools print after it ignored.

#include "engine/verify/hash_text.h"

#include <array>

#include "engine/naming/unicode_text.h"

namespace harvel::engine {
namespace {

// Turns checksum text into a Hash and back. Hash::parse trims the text, splits off an algorithm
// name if there is one, decodes the first word after it as hex, then settles the algorithm by name
// or, without one, by byte count. Both lookups walk this array, so an algorithm left out of it can
// be neither named nor recognised by length.
constexpr std::array all_algos{HashAlgo::Crc32, HashAlgo::Md5, HashAlgo::Sha1, HashAlgo::Sha256,
                               HashAlgo::Sha512};

bool is_algo_name_char(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-';
}

// The algorithm name before the first ':' or '=', when the text has one
// made only of name characters; `value` is what follows it, or all.
std::optional<std::string_view> algo_prefix(std::string_view text, std::string_view& value) {
    // Set before the early returns, so a caller that gets no name still has the whole text to
    // read.
    value = text;
    const std::size_t mark = text.find_first_of(":=");
    if (mark == std::string_view::npos) return std::nullopt;
    const std::string_view name = text.substr(0, mark);
    for (const char c : name) {
        // In "cbf43926  a=b.iso" the mark belongs to the file name; the blanks before it show that
        // this is no algorithm name, and the text is read as bare hex.
        if (!is_algo_name_char(c)) return std::nullopt;
    }
    value = text.substr(mark + 1);
    return name;
}

// The digest is the first word; checksum tools print the file name after it.
std::string_view first_word(std::string_view text) {
    std::size_t pos = 0;
    // Steps by whole UTF-8 characters, so a white space character of several bytes is never cut in
    // half. Skipping leading blanks lets "md5: ..." through.
    while (pos < text.size() && is_white_space(utf8_char_at(text, pos).value)) {
        pos += utf8_char_at(text, pos).size;
    }
    std::size_t end = pos;
    while (end < text.size() && !is_white_space(utf8_char_at(text, end).value)) {
        end += utf8_char_at(text, end).size;
    }
    return text.substr(pos, end - pos);
}

// Takes bytes, not hex digits: 40 digits are 20 bytes, hence SHA-1. This works only while no two
// algorithms share a length.
std::optional<HashAlgo> algo_of_length(std::size_t length) {
    for (const HashAlgo algo : all_algos) {
        if (digest_length(algo) == length) return algo;
    }
    return std::nullopt;
}

}  // namespace

std::optional<HashAlgo> algo_named(std::string_view name) {
    std::string normal = ascii_lower(name);
    // "SHA-256" is "sha-256" after lowering and "sha256" here, the form text_form_name gives.
    std::erase(normal, '-');
    for (const HashAlgo algo : all_algos) {
        if (normal == text_form_name(algo)) return algo;
    }
    return std::nullopt;
}

std::string_view text_form_name(HashAlgo algo) {
    switch (algo) {
        case HashAlgo::Crc32: return "crc32";
        case HashAlgo::Md5: return "md5";
        case HashAlgo::Sha1: return "sha1";
        case HashAlgo::Sha256: return "sha256";
        case HashAlgo::Sha512: return "sha512";
    }
    return "sha256";
}

std::size_t digest_length(HashAlgo algo) {
    switch (algo) {
        case HashAlgo::Crc32: return 4;
        case HashAlgo::Md5: return 16;
        case HashAlgo::Sha1: return 20;
        case HashAlgo::Sha256: return 32;
        case HashAlgo::Sha512: return 64;
    }
    return 32;
}

std::string to_hex(std::span<const std::uint8_t> bytes) {
    constexpr std::string_view digits = "0123456789abcdef";
    std::string text(bytes.size() * 2, '0');
    char* at = text.data();
    for (const std::uint8_t byte : bytes) {
        *at++ = digits[byte >> 4];
        *at++ = digits[byte & 0x0F];
    }
    return text;
}

// Empty text decodes to an empty vector, not to a failure, which is why Hash::parse refuses an
// empty word itself.
std::optional<std::vector<std::uint8_t>> from_hex(std::string_view text) {
    if (text.size() % 2 != 0) return std::nullopt;
    std::vector<std::uint8_t> bytes;
    bytes.reserve(text.size() / 2);
    for (std::size_t i = 0; i < text.size(); i += 2) {
        const int high = hex_digit_value(text[i]);
        const int low = hex_digit_value(text[i + 1]);
        if (high < 0 || low < 0) return std::nullopt;
        // "2f" gives 2 * 16 + 15 = 47.
        bytes.push_back(static_cast<std::uint8_t>(high * 16 + low));
    }
    return bytes;
}

std::optional<Hash> Hash::parse(std::string_view text) {
    text = trim_white_space(text);
    std::string_view value_text;
    const std::optional<std::string_view> name = algo_prefix(text, value_text);

    const std::string_view word = first_word(value_text);
    if (word.empty()) return std::nullopt;
    std::optional<std::vector<std::uint8_t>> value = from_hex(word);
    if (!value) return std::nullopt;

    // An unknown name is refused and never falls back to the length.
    const std::optional<HashAlgo> algo = name ? algo_named(*name) : algo_of_length(value->size());
    // A name must agree with its digits: "md5:" before 40 digits gives 20 bytes instead of 16 and
    // is refused.
    if (!algo || digest_length(*algo) != value->size()) return std::nullopt;
    return Hash{*algo, std::move(*value)};
}

std::string Hash::to_text() const {
    return std::string(text_form_name(algo)) + ":" + to_hex(value);
}

}  // namespace harvel::engine
