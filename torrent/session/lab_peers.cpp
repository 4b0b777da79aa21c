/*
 * Splits the peers variable at commas, trims each piece and keeps those that socket_address can
 * read, in a uniform spelling. Unless the off-screen value is exactly "1", the list is empty.
 */
#include "torrent/session/lab_peers.h"

#include <asio/ip/address.hpp>

#include <charconv>
#include <cstdlib>
#include <sstream>
#include <string_view>

#include "engine/naming/unicode_text.h"

namespace harvel::torrent {
namespace {

std::optional<std::string> socket_address(std::string_view text) {
    // The last colon parts host from port, since an IPv6 host has colons of its own: "[::1]:6881"
    // gives "[::1]" and "6881".
    const auto colon = text.rfind(':');
    if (colon == std::string_view::npos) return std::nullopt;
    std::string_view host = text.substr(0, colon);
    const bool bracketed = host.starts_with('[') && host.ends_with(']');
    if (bracketed) host = host.substr(1, host.size() - 2);
    const std::string_view digits = text.substr(colon + 1);
    unsigned port = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), port);
    // The whole text after the colon must be a number from 1 to 65535: "80x" stops early and
    // "70000" is too large.
    if (digits.empty() || error != std::errc{} || end != digits.data() + digits.size() || port == 0 || port > 65535) {
        return std::nullopt;
    }
    std::error_code bad;
    const auto address = asio::ip::make_address(std::string(host), bad);
    if (bad || address.is_v6() != bracketed) return std::nullopt;
    const std::string shown = address.is_v6() ? "[" + address.to_string() + "]" : address.to_string();
    return shown + ":" + std::to_string(port);
}

}  // namespace

std::vector<std::string> lab_peers_of(const char* offscreen, const char* peers) {
    std::vector<std::string> list;
    if (offscreen == nullptr || std::string_view(offscreen) != "1" || peers == nullptr) return list;
    std::istringstream pieces{std::string(peers)};
    for (std::string piece; std::getline(pieces, piece, ',');) {
        if (auto address = socket_address(engine::trim_white_space(piece))) list.push_back(std::move(*address));
    }
    return list;
}

std::vector<std::string> lab_peers() {
    static const char* const offscreen = std::getenv("QRV_OFFSCREEN");
    return lab_peers_of(offscreen, std::getenv("QRV_TEST_LAB_PEERS"));
}

}  // namespace harvel::torrent
