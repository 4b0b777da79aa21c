/*
 * Splits binary OpenPGP data into packets, moving one position through the input as each header
 * and length is read. A single malformed packet fails the whole input, so callers never see a
 * partial list. The bodies point into the input, which must outlive the returned packets.
 */
#include "tools/openpgp/packets.h"

namespace harvel::tools::openpgp {

std::optional<std::uint32_t> read_be(std::string_view data, std::size_t& at, std::size_t count) {
    // Testing `at` first keeps the subtraction from wrapping. On failure `at` stays where it was.
    if (count > 4 || at > data.size() || data.size() - at < count) return std::nullopt;
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < count; ++i) value = (value << 8) | static_cast<unsigned char>(data[at + i]);
    at += count;
    return value;
}

std::optional<std::vector<Packet>> openpgp_packets(std::string_view data) {
    std::vector<Packet> packets;
    std::size_t at = 0;
    while (at < data.size()) {
        const auto header = static_cast<unsigned char>(data[at++]);
        if (!(header & 0x80)) return std::nullopt;
        Packet packet;
        std::optional<std::uint32_t> length;
        // This bit marks the new header form, with a six-bit tag and a length whose first octet
        // tells its own size.
        if (header & 0x40) {
            packet.tag = header & 0x3F;
            const auto first = read_be(data, at, 1);
            if (!first) return std::nullopt;
            if (*first < 192) {
                length = *first;
            } else if (*first < 224) {
                const auto second = read_be(data, at, 1);
                if (!second) return std::nullopt;
                // Two octets cover 192 to 8383: 193 and 5 give (1 << 8) + 5 + 192 = 453.
                length = ((*first - 192) << 8) + *second + 192;
            } else if (*first == 255) {
                length = read_be(data, at, 4);
            } else {
                return std::nullopt;  // partial lengths
            }
        } else {
            // The old form packs a four-bit tag and a length type, where types 0, 1 and 2 mean 1,
            // 2 and 4 length octets. 0x99 is tag 6 with a two-octet length.
            packet.tag = (header >> 2) & 0x0F;
            const unsigned type = header & 0x03;
            if (type == 3) return std::nullopt;  // indeterminate
            length = read_be(data, at, std::size_t{1} << type);
        }
        // A length of 0 passes, so a body may be empty and its readers must check the size
        // themselves.
        if (!length || *length > data.size() - at) return std::nullopt;
        packet.body = data.substr(at, *length);
        at += *length;
        packets.push_back(packet);
    }
    return packets;
}

}  // namespace harvel::tools::openpgp
