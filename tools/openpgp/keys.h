#pragma once
// The usable keys of an OpenPGP public-key block: v4 RSA and Ed25519
// primary keys and subkeys with their fingerprints. Self-signatures,
// expiry and revocation are not examined: the keys are pinned by the build,
// so a key change ships with a program update.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace harvel::tools::openpgp {

enum class KeyAlgorithm : std::uint8_t { Rsa = 1, EdDsa = 22 };

struct OpenPgpKey {
    KeyAlgorithm algorithm = KeyAlgorithm::Rsa;
    std::string n;  // RSA, big-endian as stored
    std::string e;
    std::array<std::uint8_t, 32> point{};  // Ed25519
    std::array<std::uint8_t, 20> fingerprint{};

    std::array<std::uint8_t, 8> key_id() const;
};

// A strict MPI at `at`: the bit count must be the exact bit length of its
// bytes. None when it isn't or runs past the end.
std::optional<std::string_view> read_mpi(std::string_view data, std::size_t& at);

// The number with zero bytes in front to exactly `length` bytes; none when
// it is longer.
std::optional<std::string> pad_to_length(std::string_view number, std::size_t length);

// One key packet's body (tag 6 or 14); none when it is no usable key.
std::optional<OpenPgpKey> read_key_packet(std::string_view body);

// Every usable key of an armoured (or binary) block, in order; none at all
// unless the block's first packet is a public key.
std::vector<OpenPgpKey> read_key_block(std::string_view text);

}  // namespace harvel::tools::openpgp
