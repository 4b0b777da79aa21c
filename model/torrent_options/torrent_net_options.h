#pragma once
// The torrent session's network options as the settings and the shared
// adapter binding give them, handed to the torrent controller each frame.
// No options at all means torrents must not run: the settings ask for a
// proxy that the torrent engine cannot use.

#include <asio/ip/address.hpp>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "engine/net/adapter_binding.h"
#include "model/settings/settings.h"

namespace harvel::model {

// Two values the torrent controller reads as they are; the model only
// passes them on.
inline constexpr std::uint8_t torrent_fixed_first = 0;
inline constexpr std::uint8_t torrent_fixed_second = 2;

struct TorrentNetOptions {
    std::filesystem::path folder;
    std::optional<std::filesystem::path> blocklist;
    std::optional<std::string> proxy;  // holds the proxy password: see torrent_proxy_url
    std::optional<std::uint16_t> listen_port;
    bool incoming = true;
    bool upnp = true;
    bool dht = true;
    bool local_peer_discovery = true;
    std::uint8_t fixed_first = torrent_fixed_first;
    std::uint8_t fixed_second = torrent_fixed_second;
    std::optional<asio::ip::address> bind_address;

    bool operator==(const TorrentNetOptions&) const = default;
};

// The address a binding gives the torrent session: the adapter's IPv4
// address, else its IPv6 one; none when not bound or the adapter is missing.
std::optional<asio::ip::address> torrent_bind_address(const engine::AdapterBinding& binding);

// With the program's current adapter binding.
std::optional<TorrentNetOptions> torrent_net_options(const Settings& settings, const std::filesystem::path& folder);

}  // namespace harvel::model
