#pragma once
// Encrypted link lists: AES-128-CBC with the IV equal to the key, the
// ciphertext in Base64 and the key as 32 hexadecimal digits quoted after
// the first "return" of a small page script. The script is read as text,
// never run.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace harvel::cnl {

using Key = std::array<std::uint8_t, 16>;

// The plain text (invalid UTF-8 as U+FFFD, zero fill kept as NULs), or
// none when the key, the Base64 or the block length is wrong. A wrong key
// is not detected: it gives text without links.
std::optional<std::string> decrypt_crypted(std::string_view crypted, std::string_view jk);

std::optional<Key> key_from_jk(std::string_view jk);
// White space anywhere and "=" at the end are dropped; the rest must be
// standard-alphabet Base64 of a length other than 4n+1.
std::optional<std::vector<std::uint8_t>> decode_crypted(std::string_view crypted);
// None for an empty input or one that is not whole blocks.
std::optional<std::vector<std::uint8_t>> decrypt_cbc(const Key& key, const Key& iv,
                                                     std::span<const std::uint8_t> ciphertext);

}  // namespace harvel::cnl
