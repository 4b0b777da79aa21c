#pragma once
// What a torrent session starts with and the network choices made from
// it. No engine header here: the async runtime's asio and the engine's
// Boost.Asio can't meet in one file.

#include <asio/ip/address.hpp>

#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/net/adapter_binding.h"

namespace harvel::torrent {

// The info-hash keys of the download list's torrents.
using ListedKeys = std::set<std::string>;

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

// A session-wide limit as the controller keeps it.
struct RatePair {
    bool on = false;
    std::uint64_t rate = 0;
};

// The running session, defined beside the engine (session_making.h) and
// shared by the controller's slot and every task that uses it.
struct TorrentSession;
using SharedSession = std::shared_ptr<TorrentSession>;

// Runs a job on the session's strand, later.
using StrandPost = std::function<void(std::function<void()>)>;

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

// The loopback test mode: QRV_TEST_TORRENT_LOOPBACK, read once, holds the
// DHT bootstrap nodes ("h:p,…", may be empty). When set, every session of
// the process is local_only and its DHT reaches those nodes only.
std::optional<std::vector<std::string>> loopback_test_nodes();
SessionConfig with_test_mode(SessionConfig config);
// The same on a given value of the variable (none: unset).
std::optional<std::vector<std::string>> loopback_nodes_of(const char* value);
SessionConfig with_test_mode(SessionConfig config, const std::optional<std::vector<std::string>>& nodes);

// The address a session binds to for an adapter binding: none when not
// bound, the adapter's IPv4 address, else its IPv6 one; the user's text
// when the chosen adapter is not connected.
std::expected<std::optional<asio::ip::address>, std::string> binding_address(const engine::AdapterBinding& binding);

// A session-wide rate: none when off or 0; else clamped as a torrent's own
// (torrent_limits.h).
std::optional<std::uint32_t> session_rate_limit(bool on, std::uint64_t rate);

}  // namespace harvel::torrent
