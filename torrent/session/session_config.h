#pragma once
// What a torrent session starts with, the network choices made from it and
// the engine's settings those choices give.

#include <libtorrent/settings_pack.hpp>

#include <asio/ip/address.hpp>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace harvel::torrent {

struct SessionConfig {
    std::filesystem::path folder;          // the torrents folder
    std::optional<std::string> proxy;      // "socks5://…" or "socks5h://…", login included
    std::optional<std::filesystem::path> blocklist;
    std::optional<std::vector<std::string>> dht_nodes;  // none: the public routers
    std::optional<asio::ip::address> bind;  // the bound adapter's address
    std::optional<std::uint16_t> port;      // a fixed listening port
    bool incoming = true;
    bool upnp = true;
    bool dht = true;
    bool lsd = true;
    bool local_only = false;                // 127.0.0.1 only, IPv4, no discovery
    std::optional<asio::ip::address> address;
    bool operator==(const SessionConfig&) const = default;
};

struct NetChoices {
    bool proxied = false;
    bool ipv4_binding = false;
    bool dht_on = false;
    std::optional<asio::ip::address> bind_address;
    bool listening = false;
    std::optional<std::uint16_t> saved_port;
    std::optional<std::string> blocklist_url;  // "file://…" of an existing blocklist
};

// Reads "listen-port" only when the session listens on no fixed port.
NetChoices net_choices(const SessionConfig& config);

// The engine's settings for these choices, listening on `port` (0: any).
// Alerts are left to the caller's mask.
lt::settings_pack session_options(const SessionConfig& config, const NetChoices& choices, std::uint16_t port);

// The loopback test mode: QRV_TEST_TORRENT_LOOPBACK, read once, holds the
// DHT bootstrap nodes ("h:p,…", may be empty). When set, every session of
// the process is local_only and its DHT reaches those nodes only.
std::optional<std::vector<std::string>> loopback_test_nodes();
SessionConfig with_test_mode(SessionConfig config);

// A session-wide rate: none when off or 0; else at least 16384 and at most
// 4294967295 bytes per second.
std::optional<std::uint32_t> session_rate_limit(bool on, std::uint64_t rate);

}  // namespace harvel::torrent
