/*
 * Gathers the torrent session's network options from the settings and the current adapter binding.
 * The proxy is settled first, because a failure there ends the whole build; the remaining fields
 * are then copied or derived one by one.
 */
#include "model/torrent_options/torrent_net_options.h"

#include "engine/naming/unicode_text.h"
#include "model/network/shared_network.h"
#include "model/torrent_options/torrent_proxy_url.h"

namespace harvel::model {

namespace {

constexpr std::string_view blocklist_file = "blocklist.p2p";

}  // namespace

std::optional<asio::ip::address> torrent_bind_address(const engine::AdapterBinding& binding) {
    const engine::BoundAdapter* adapter = binding.bound_adapter();
    if (adapter == nullptr) return std::nullopt;
    if (adapter->ipv4) return asio::ip::address(*adapter->ipv4);
    if (adapter->ipv6) return asio::ip::address(*adapter->ipv6);
    return std::nullopt;
}

std::optional<TorrentNetOptions> torrent_net_options(const Settings& settings, const std::filesystem::path& folder) {
    TorrentNetOptions options;
    if (settings.torrent_proxy) {
        options.proxy = torrent_proxy_url(settings);
        // Giving up here, instead of leaving the proxy empty, keeps a session that was asked to
        // use a proxy from being set up without one.
        if (!options.proxy) return std::nullopt;
    }
    options.folder = folder;
    // A blocklist text of white space alone counts as none, so no path is set.
    if (!engine::trim_white_space(settings.torrent_blocklist).empty()) options.blocklist = folder / blocklist_file;
    // Port 0 leaves listen_port empty.
    if (settings.torrent_port != 0) options.listen_port = settings.torrent_port;
    options.incoming = settings.torrent_incoming;
    options.upnp = settings.torrent_upnp;
    options.dht = settings.torrent_dht;
    options.local_peer_discovery = settings.torrent_lsd;
    options.bind_address = torrent_bind_address(current_adapter_binding());
    return options;
}

}  // namespace harvel::model
