/*
 * Decrypts a link list in three steps: the key is read out of the script text, the Base64 is
 * cleaned and decoded, and the bytes are decrypted with that key as the IV too. decrypt_crypted
 * runs the steps in this order and gives none as soon as one fails. No state outlives a call.
 */
#include "cnl/crypted.h"

#include <openssl/evp.h>

#include <memory>

#include "engine/naming/unicode_text.h"
#include "i18n/base64.h"

namespace harvel::cnl {
namespace {

std::optional<std::uint8_t> hex_digit(char c) {
    if (c >= '0' && c <= '9') return static_cast<std::uint8_t>(c - '0');
    if (c >= 'a' && c <= 'f') return static_cast<std::uint8_t>(c - 'a' + 10);
    if (c >= 'A' && c <= 'F') return static_cast<std::uint8_t>(c - 'A' + 10);
    return std::nullopt;
}

// Two digits, or "+" and one digit standing for that digit alone.
std::optional<std::uint8_t> key_byte(char first, char second) {
    // "+a" gives 10 and "4f" gives 4 * 16 + 15 = 79. "+" counts just in the first place; "a+" is
    // refused.
    const auto low = hex_digit(second);
    if (!low) return std::nullopt;
    if (first == '+') return *low;
    const auto high = hex_digit(first);
    if (!high) return std::nullopt;
    return static_cast<std::uint8_t>(*high << 4 | *low);
}

// Moves on by whole characters, so white space of several bytes in UTF-8 is never cut in the
// middle.
std::string_view trim_start_white_space(std::string_view text) {
    while (engine::starts_with_white_space(text)) text.remove_prefix(engine::utf8_char_at(text, 0).size);
    return text;
}

}  // namespace

std::optional<Key> key_from_jk(std::string_view jk) {
    // A plain text search: the first "return" counts, even inside a longer word.
    const std::size_t word = jk.find("return");
    if (word == std::string_view::npos) return std::nullopt;
    // 6 is the length of "return". Nothing but white space may stand between it and the opening
    // quote.
    const std::string_view rest = trim_start_white_space(jk.substr(word + 6));
    if (rest.empty() || (rest.front() != '"' && rest.front() != '\'')) return std::nullopt;
    std::string_view quoted = rest.substr(1);
    // The text ends at the next quote of the same kind as the opening one. Without one, find gives
    // npos and the rest of the script is taken, which the length check then judges.
    quoted = quoted.substr(0, quoted.find(rest.front()));
    quoted = engine::trim_white_space(quoted);
    if (quoted.size() != 32) return std::nullopt;
    Key key{};
    for (std::size_t i = 0; i < key.size(); ++i) {
        const auto byte = key_byte(quoted[2 * i], quoted[2 * i + 1]);
        if (!byte) return std::nullopt;
        key[i] = *byte;
    }
    return key;
}

std::optional<std::vector<std::uint8_t>> decode_crypted(std::string_view crypted) {
    std::string symbols;
    symbols.reserve(crypted.size());
    for (std::size_t at = 0; at < crypted.size();) {
        const auto c = engine::utf8_char_at(crypted, at);
        if (!engine::is_white_space(c.value)) symbols.append(crypted.substr(at, c.size));
        at += c.size;
    }
    while (!symbols.empty() && symbols.back() == '=') symbols.pop_back();
    // One symbol over a multiple of four carries 6 bits, too few for a byte. Otherwise 2 symbols
    // over get two "=", 3 get one, and a full group gets none through the outer remainder.
    if (symbols.size() % 4 == 1) return std::nullopt;
    // Padded again, the canonical reader refuses every other fault: a
    // symbol outside the standard alphabet, "=" inside, spare bits set.
    symbols.append((4 - symbols.size() % 4) % 4, '=');
    return i18n::decode_base64_strict(symbols);
}

std::optional<std::vector<std::uint8_t>> decrypt_cbc(const Key& key, const Key& iv,
                                                     std::span<const std::uint8_t> ciphertext) {
    // AES works on blocks of 16 bytes whatever the key size.
    if (ciphertext.empty() || ciphertext.size() % 16 != 0) return std::nullopt;
    const std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> context(EVP_CIPHER_CTX_new(),
                                                                                  EVP_CIPHER_CTX_free);
    if (!context || EVP_DecryptInit_ex(context.get(), EVP_aes_128_cbc(), nullptr, key.data(), iv.data()) != 1)
        return std::nullopt;
    // The senders fill the last block with zeros, not a padding scheme.
    EVP_CIPHER_CTX_set_padding(context.get(), 0);
    // With padding off the output is as long as the input, so this buffer is enough.
    std::vector<std::uint8_t> plain(ciphertext.size());
    int written = 0;
    if (EVP_DecryptUpdate(context.get(), plain.data(), &written, ciphertext.data(),
                          static_cast<int>(ciphertext.size())) != 1)
        return std::nullopt;
    int last = 0;
    // Nothing is left to write for whole blocks; the length check after it makes sure the buffer
    // was filled completely.
    if (EVP_DecryptFinal_ex(context.get(), plain.data() + written, &last) != 1) return std::nullopt;
    if (static_cast<std::size_t>(written + last) != plain.size()) return std::nullopt;
    return plain;
}

std::optional<std::string> decrypt_crypted(std::string_view crypted, std::string_view jk) {
    const auto key = key_from_jk(jk);
    if (!key) return std::nullopt;
    const auto bytes = decode_crypted(crypted);
    if (!bytes) return std::nullopt;
    const auto plain = decrypt_cbc(*key, *key, *bytes);
    if (!plain) return std::nullopt;
    // The length is passed along, so NULs don't end the text early.
    return engine::utf8_lossy({reinterpret_cast<const char*>(plain->data()), plain->size()});
}

}  // namespace harvel::cnl
