// Reading a typed list: addresses split at spaces, commas or semicolons, each
// with a port of its own ("[2001:db8::1]:53") or the default one.

#include "engine/dns/dns_servers.h"

#include <charconv>
#include <optional>

#include "engine/naming/unicode_text.h"
#include "engine/net/ip_rules.h"

namespace harvel::engine {
namespace {

// Reads a typed server list piece by piece, trying each as an address with a port and then as a
// bare address that gets the default port. Servers keep the typed order, duplicates included. The
// first piece that fits neither form ends the parse and is returned as the error; blank text gives
// an empty list.
constexpr std::string_view separators = " ,;\n\t";

std::optional<std::uint16_t> parse_port(std::string_view text) {
    if (text.empty() || text.size() > 5) return std::nullopt;
    unsigned value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be digits, so "53x" fails; five digits can still exceed the range, as
    // "70000" does.
    if (error != std::errc() || end != text.data() + text.size() || value > 65535) {
        return std::nullopt;
    }
    return static_cast<std::uint16_t>(value);
}

// "192.0.2.1:53" or "[2001:db8::1]:53"; a bare IPv6 address is not one.
std::optional<SocketAddress> parse_socket_address(std::string_view piece) {
    std::string_view host;
    std::string_view port;
    if (piece.starts_with('[')) {
        const auto close = piece.find("]:");
        if (close == std::string_view::npos) return std::nullopt;
        // For "[2001:db8::1]:53" `close` is 12, so the host is the 11 characters from index 1 and
        // the port starts at 14.
        host = piece.substr(1, close - 1);
        port = piece.substr(close + 2);
    } else {
        // A bare "2001:db8::1" splits into "2001" and "db8::1"; parse_port refuses the latter,
        // leaving the piece to the caller's second try.
        const auto colon = piece.find(':');
        if (colon == std::string_view::npos) return std::nullopt;
        host = piece.substr(0, colon);
        port = piece.substr(colon + 1);
    }
    const auto address = parse_ip(host);
    const auto number = parse_port(port);
    if (!address || !number) return std::nullopt;
    if (piece.starts_with('[') != address->is_v6()) return std::nullopt;
    return SocketAddress{*address, *number};
}

std::string_view without_brackets(std::string_view piece) {
    while (!piece.empty() && (piece.front() == '[' || piece.front() == ']')) piece.remove_prefix(1);
    while (!piece.empty() && (piece.back() == '[' || piece.back() == ']')) piece.remove_suffix(1);
    return piece;
}

}  // namespace

std::expected<std::vector<SocketAddress>, std::string> parse_dns_servers(
    std::string_view text, std::uint16_t default_port) {
    std::vector<SocketAddress> servers;
    while (!text.empty()) {
        const auto end = text.find_first_of(separators);
        const std::string_view piece = trim_white_space(text.substr(0, end));
        // Without the npos case, end + 1 would wrap to 0 and the loop would never finish.
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        // ", " between two addresses leaves an empty piece.
        if (piece.empty()) continue;
        if (const auto server = parse_socket_address(piece)) {
            servers.push_back(*server);
        } else if (const auto address = parse_ip(without_brackets(piece))) {
            servers.push_back({*address, default_port});
        } else {
            return std::unexpected(std::string(piece));
        }
    }
    return servers;
}

}  // namespace harvel::engine
