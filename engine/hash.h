#pragma once
// The expected checksum of a download. Hashing and comparing live in
// engine/verify/.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace harvel::engine {

// Declared weakest first: the order decides which of several server
// checksums wins.
enum class HashAlgo : std::uint8_t { Crc32, Md5, Sha1, Sha256, Sha512 };

// What users see: "CRC32", "MD5", "SHA-1", "SHA-256", "SHA-512".
std::string_view label(HashAlgo algo);

struct Hash {
    HashAlgo algo = HashAlgo::Sha256;
    std::vector<std::uint8_t> value;  // the expected digest bytes

    // A checksum as users type or paste it: "sha256:ab12...", "SHA-1=...",
    // a bare digest (the algorithm told by its length), or a line as
    // sha256sum prints it. Hex digits of either case. None when malformed.
    // Defined in engine/verify/hash_text.cpp.
    static std::optional<Hash> parse(std::string_view text);
    // "sha256:" and lower-case hex; `parse` reads it back.
    std::string to_text() const;

    bool operator==(const Hash&) const = default;
};

}  // namespace harvel::engine
