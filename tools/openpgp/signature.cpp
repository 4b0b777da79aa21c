/*
 * Parses a detached signature into its fields without checking it against any key. The packet body
 * is walked once in order: fixed octets, hashed area, unhashed area, the digest's first two
 * octets, then the signature numbers. Both subpacket areas go through the same reader and fill the
 * same record, and any breach of the format discards the whole signature. The hashed part is
 * copied verbatim because the verifier has to digest those exact octets.
 */
#include "tools/openpgp/signature.h"

#include <algorithm>

#include "tools/openpgp/armor.h"
#include "tools/openpgp/keys.h"
#include "tools/openpgp/packets.h"

namespace harvel::tools::openpgp {
namespace {

constexpr std::uint8_t signature_tag = 2;
constexpr std::uint8_t binary_document = 0x00;

enum Subpacket : std::uint8_t {
    creation_time = 2,
    expiration_time = 3,
    issuer = 16,
    issuer_fingerprint = 33,
};

// `hashed` tells whether the signature covers these bytes; the times are taken only from an area
// that it covers.
struct Area {
    std::string_view bytes;
    bool hashed = false;
};

// Copies N octets without a size check, so callers compare the size first.
template <std::size_t N>
std::array<std::uint8_t, N> bytes_of(std::string_view data) {
    std::array<std::uint8_t, N> out{};
    std::copy_n(data.begin(), N, out.begin());
    return out;
}

// Needs at least four octets: the result of the read is dereferenced untested.
std::uint32_t be32(std::string_view data) {
    std::size_t at = 0;
    return *read_be(data, at, 4);
}

// In the switch, `continue` means the subpacket was used, while `break` leads to the critical test
// at the loop's end.
bool read_area(const Area& area, SignatureInfo& info, bool& has_creation) {
    std::size_t at = 0;
    const std::string_view data = area.bytes;
    while (at < data.size()) {
        const auto first = *read_be(data, at, 1);
        std::optional<std::uint32_t> length;
        if (first < 192) {
            length = first;
        } else if (first < 255) {
            const auto second = read_be(data, at, 1);
            if (!second) return false;
            // Unlike in packet headers, first octets 224 to 254 are ordinary two-octet lengths
            // here; 254 and 255 give (62 << 8) + 255 + 192 = 16319.
            length = ((first - 192) << 8) + *second + 192;
        } else {
            length = read_be(data, at, 4);
        }
        // The length counts the type octet, so 0 is malformed and the value is one octet shorter
        // than the length.
        if (!length || *length < 1 || *length > data.size() - at) return false;
        const auto type_octet = static_cast<unsigned char>(data[at]);
        const std::string_view value = data.substr(at + 1, *length - 1);
        at += *length;
        const bool critical = type_octet & 0x80;
        switch (type_octet & 0x7F) {
            case creation_time:
                // An unhashed time isn't covered by the signature, so it is ignored, or refused
                // when marked critical.
                if (!area.hashed) break;
                if (value.size() != 4 || has_creation) return false;
                has_creation = true;
                info.creation = be32(value);
                continue;
            case expiration_time:
                if (!area.hashed) break;
                if (value.size() != 4) return false;
                info.expiration = be32(value);
                continue;
            case issuer:
                if (value.size() != 8) return false;
                info.issuer_key_id = bytes_of<8>(value);
                continue;
            case issuer_fingerprint:
                // One octet of key version, then the 20 octets of a v4 fingerprint.
                if (value.size() != 21 || value[0] != 4) return false;
                info.issuer_fingerprint = bytes_of<20>(value.substr(1));
                continue;
            default: break;
        }
        if (critical) return false;
    }
    return true;
}

}  // namespace

std::optional<SignatureInfo> read_signature(std::string_view signature) {
    const auto data = openpgp_dearmor(signature, "SIGNATURE");
    if (!data) return std::nullopt;
    const auto packets = openpgp_packets(*data);
    if (!packets || packets->size() != 1 || packets->front().tag != signature_tag) return std::nullopt;
    const std::string_view body = packets->front().body;
    if (body.size() < 6 || body[0] != 4 || body[1] != binary_document) return std::nullopt;
    SignatureInfo info;
    info.public_key_algorithm = static_cast<unsigned char>(body[2]);
    info.hash_algorithm = static_cast<unsigned char>(body[3]);
    if (info.public_key_algorithm != 1 && info.public_key_algorithm != 22) return std::nullopt;
    std::size_t at = 4;
    const auto hashed_length = read_be(body, at, 2);
    if (!hashed_length || *hashed_length > body.size() - at) return std::nullopt;
    const Area hashed{body.substr(at, *hashed_length), true};
    at += *hashed_length;
    // Runs from the version octet to the end of the hashed area. With only a creation time there
    // (a length octet, a type and four octets) the area is 6 octets and this part 12.
    info.hashed_part = std::string(body.substr(0, at));
    const auto unhashed_length = read_be(body, at, 2);
    if (!unhashed_length || *unhashed_length > body.size() - at) return std::nullopt;
    const Area unhashed{body.substr(at, *unhashed_length), false};
    at += *unhashed_length;
    if (body.size() - at < 2) return std::nullopt;
    info.left16 = bytes_of<2>(body.substr(at, 2));
    at += 2;
    bool has_creation = false;
    // Reads the areas only once both lengths have proved to fit. Without a hashed creation time
    // the signature is refused.
    if (!read_area(hashed, info, has_creation) || !read_area(unhashed, info, has_creation) || !has_creation)
        return std::nullopt;
    // The verifier indexes these numbers by algorithm without testing the count, so it must be
    // exact: one for RSA, two for EdDSA.
    const std::size_t count = info.public_key_algorithm == 1 ? 1 : 2;
    for (std::size_t i = 0; i < count; ++i) {
        const auto number = read_mpi(body, at);
        if (!number) return std::nullopt;
        // Copied, because the views point into `data`, which ends with this function.
        info.numbers.emplace_back(*number);
    }
    if (at != body.size()) return std::nullopt;
    return info;
}

}  // namespace harvel::tools::openpgp
