#pragma once
// The expected checksum of a download. Hashing and comparing live in
// engine/verify/.

#include <cstdint>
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

    bool operator==(const Hash&) const = default;
};

}  // namespace harvel::engine
