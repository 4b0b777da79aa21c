/*
 * Reads and writes single blocklist addresses. A colon anywhere in the trimmed text selects the
 * IPv6 reader, otherwise the IPv4 one, and both fill the same network-order byte array that the
 * writer formats again.
 */
#include "torrent/blocklist/blocklist_address.h"

#include <arpa/inet.h>

#include "engine/naming/unicode_text.h"

namespace harvel::torrent {
namespace {

std::optional<std::uint8_t> decimal_part(std::string_view part) {
    if (part.starts_with('+')) part.remove_prefix(1);
    if (part.empty()) return std::nullopt;
    unsigned value = 0;
    for (const char c : part) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + static_cast<unsigned>(c - '0');
        // Testing after each digit keeps `value` from overflowing, however long the text: it never
        // exceeds 2559. "+010" gives 10, and "256" is refused at its last digit.
        if (value > 255) return std::nullopt;
    }
    return static_cast<std::uint8_t>(value);
}

std::optional<BlocklistAddress> parse_v4(std::string_view text) {
    BlocklistAddress address;
    for (std::size_t index = 0; index < 4; ++index) {
        const auto dot = text.find('.');
        // A dot must follow each of the first three parts and not the fourth: "1.2.3" fails at
        // index 2, "1.2.3.4.5" at index 3.
        if ((dot == std::string_view::npos) != (index == 3)) return std::nullopt;
        const auto part = decimal_part(text.substr(0, dot));
        if (!part) return std::nullopt;
        address.bytes[index] = *part;
        text = dot == std::string_view::npos ? std::string_view{} : text.substr(dot + 1);
    }
    return address;
}

std::optional<BlocklistAddress> parse_v6(std::string_view text) {
    // The longest RFC 4291 form (eight groups with an embedded dotted part)
    // is 45 characters; anything longer is no address.
    if (text.size() > 45) return std::nullopt;
    // inet_pton needs a terminating zero, which a string_view doesn't promise.
    const std::string terminated(text);
    BlocklistAddress address{.v6 = true};
    if (inet_pton(AF_INET6, terminated.c_str(), address.bytes.data()) != 1) return std::nullopt;
    return address;
}

}  // namespace

std::optional<BlocklistAddress> parse_blocklist_address(std::string_view text) {
    text = engine::trim_white_space(text);
    if (text.find(':') != std::string_view::npos) return parse_v6(text);
    return parse_v4(text);
}

std::string blocklist_address_text(const BlocklistAddress& address) {
    // INET6_ADDRSTRLEN includes the terminator and is large enough for either family.
    char text[INET6_ADDRSTRLEN] = {};
    inet_ntop(address.v6 ? AF_INET6 : AF_INET, address.bytes.data(), text, sizeof text);
    return text;
}

}  // namespace harvel::torrent
