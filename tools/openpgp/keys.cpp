/*
 * Turns the text of a public-key block into keys that own their data. The block is dearmoured and
 * cut into packets; the body of a primary key or subkey packet is then parsed front to back
 * through one shared position, and hashed whole for its fingerprint. The packet bodies are views
 * into the dearmoured string, so what a key needs is copied before that string goes. A key packet
 * that can't be used is dropped without failing the block. The number reading and padding here
 * also serve the signature reader and the verifier.
 */
#include "tools/openpgp/keys.h"

#include <openssl/evp.h>

#include <algorithm>

#include "tools/openpgp/armor.h"
#include "tools/openpgp/packets.h"

namespace harvel::tools::openpgp {
namespace {

constexpr std::uint8_t public_key_tag = 6;
constexpr std::uint8_t public_subkey_tag = 14;
// The fingerprint's prefix holds the body length in two octets, so a longer body could not be
// hashed properly.
constexpr std::size_t longest_key_packet = 65535;
// The literal holds no zero octet, so the view built from it spans all nine octets.
constexpr std::string_view ed25519_oid = "\x2B\x06\x01\x04\x01\xDA\x47\x0F\x01";

// A v4 fingerprint is SHA-1 over 0x99, the body's length in two octets and the body. A body of 269
// octets gets the prefix 0x99 0x01 0x0D, whatever header form the packet itself had.
std::array<std::uint8_t, 20> fingerprint_of(std::string_view body) {
    std::array<std::uint8_t, 20> digest{};
    const unsigned char prefix[3] = {0x99, static_cast<unsigned char>(body.size() >> 8),
                                     static_cast<unsigned char>(body.size() & 0xFF)};
    EVP_MD_CTX* context = EVP_MD_CTX_new();
    unsigned int length = 0;
    if (context != nullptr && EVP_DigestInit_ex(context, EVP_sha1(), nullptr) == 1 &&
        EVP_DigestUpdate(context, prefix, sizeof prefix) == 1 &&
        EVP_DigestUpdate(context, body.data(), body.size()) == 1) {
        EVP_DigestFinal_ex(context, digest.data(), &length);
    }
    EVP_MD_CTX_free(context);
    return digest;
}

}  // namespace

// A v4 key ID is the last 8 of the fingerprint's 20 octets.
std::array<std::uint8_t, 8> OpenPgpKey::key_id() const {
    std::array<std::uint8_t, 8> id{};
    std::copy(fingerprint.end() - 8, fingerprint.end(), id.begin());
    return id;
}

std::optional<std::string_view> read_mpi(std::string_view data, std::size_t& at) {
    const auto bits = read_be(data, at, 2);
    if (!bits) return std::nullopt;
    // Rounds up to whole octets: 9 bits take 2. A count of 0 gives an empty number, which is
    // accepted, so callers must cope with one.
    const std::size_t length = (*bits + 7) / 8;
    if (data.size() - at < length) return std::nullopt;
    const std::string_view number = data.substr(at, length);
    if (length > 0) {
        // For 9 bits the shift is 0 and the top byte must be 1; for 256 bits it is 7 and the byte
        // must be 0x80 or more.
        const auto lead = static_cast<unsigned char>(number.front());
        // The top byte's highest set bit must be bit (bits - 1) % 8.
        if (lead == 0 || (lead >> ((*bits - 1) % 8)) != 1) return std::nullopt;
    }
    at += length;
    return number;
}

// An MPI drops its leading zero bytes, while fixed-width fields need them back: a 31-byte number
// asked for at 32 gets one zero in front.
std::optional<std::string> pad_to_length(std::string_view number, std::size_t length) {
    if (number.size() > length) return std::nullopt;
    return std::string(length - number.size(), '\0') + std::string(number);
}

std::optional<OpenPgpKey> read_key_packet(std::string_view body) {
    // Six octets are the fixed start: the version, four of creation time and the algorithm.
    if (body.size() < 6 || body.size() > longest_key_packet || body[0] != 4) return std::nullopt;
    OpenPgpKey key;
    std::size_t at = 6;
    switch (static_cast<unsigned char>(body[5])) {
        case 1: {
            const auto n = read_mpi(body, at);
            const auto e = n ? read_mpi(body, at) : std::nullopt;
            if (!e) return std::nullopt;
            key.algorithm = KeyAlgorithm::Rsa;
            key.n = *n;
            key.e = *e;
            break;
        }
        case 22: {
            // The curve is stored as a length octet and then the OID. The size test comes first,
            // so that the reads after it stay inside the body.
            if (body.size() < at + 1 + ed25519_oid.size() || static_cast<unsigned char>(body[at]) != ed25519_oid.size() ||
                body.substr(at + 1, ed25519_oid.size()) != ed25519_oid)
                return std::nullopt;
            at += 1 + ed25519_oid.size();
            const auto point = read_mpi(body, at);
            // 0x40 marks a native point, followed by its 32 bytes. As the marker is never zero,
            // the MPI keeps all 33 bytes (263 bits) even when the point starts with zeros.
            if (!point || point->size() != 33 || static_cast<unsigned char>(point->front()) != 0x40) return std::nullopt;
            key.algorithm = KeyAlgorithm::EdDsa;
            std::copy(point->begin() + 1, point->end(), key.point.begin());
            break;
        }
        default: return std::nullopt;
    }
    // Leftover octets mean the body isn't the key just parsed, though the fingerprint would cover
    // them.
    if (at != body.size()) return std::nullopt;
    key.fingerprint = fingerprint_of(body);
    return key;
}

std::vector<OpenPgpKey> read_key_block(std::string_view text) {
    std::vector<OpenPgpKey> keys;
    const auto data = openpgp_dearmor(text, "PUBLIC KEY BLOCK");
    if (!data) return keys;
    const auto packets = openpgp_packets(*data);
    if (!packets || packets->empty() || packets->front().tag != public_key_tag) return keys;
    for (const auto& packet : *packets) {
        if (packet.tag != public_key_tag && packet.tag != public_subkey_tag) continue;
        if (auto key = read_key_packet(packet.body)) keys.push_back(std::move(*key));
    }
    return keys;
}

}  // namespace harvel::tools::openpgp
