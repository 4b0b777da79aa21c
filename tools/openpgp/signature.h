#pragma once
// The one signature packet of a detached signature, read narrowly: v4, a
// binary document (type 0x00), RSA or EdDSA, a creation time in the hashed
// area, and no unknown critical subpacket in either area.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace harvel::tools::openpgp {

struct SignatureInfo {
    std::uint8_t public_key_algorithm = 0;  // 1 or 22
    std::uint8_t hash_algorithm = 0;        // as stored; 8 and 10 can verify
    std::string hashed_part;                // version octet to the end of the hashed area
    std::uint32_t creation = 0;
    std::uint32_t expiration = 0;  // seconds after creation; 0: none
    std::optional<std::array<std::uint8_t, 8>> issuer_key_id;
    std::optional<std::array<std::uint8_t, 20>> issuer_fingerprint;
    std::array<std::uint8_t, 2> left16{};
    std::vector<std::string> numbers;  // RSA: s; EdDSA: r and s
};

// Armoured or binary; none for anything but exactly one such packet.
std::optional<SignatureInfo> read_signature(std::string_view signature);

}  // namespace harvel::tools::openpgp
