/*
 * Copies the settings' network options field by field into a session config, and gives the
 * session's handles a callback for the adapter binding.
 */
#include "app/torrents/session_wanted.h"

#include "model/network/shared_network.h"

namespace harvel::app {

std::optional<torrent::SessionConfig> wanted_session_config(const std::optional<model::TorrentNetOptions>& options) {
    if (!options) return std::nullopt;
    // Fields not set below keep SessionConfig's own defaults.
    torrent::SessionConfig config;
    config.folder = options->folder;
    config.proxy = options->proxy;
    config.blocklist = options->blocklist;
    config.bind = options->bind_address;
    config.port = options->listen_port;
    config.incoming = options->incoming;
    config.upnp = options->upnp;
    config.dht = options->dht;
    config.lsd = options->local_peer_discovery;
    return config;
}

void read_adapter_binding_at_start(torrent::SessionHandles& handles) {
    // A function is stored, not a binding, so the value isn't fixed here.
    handles.adapter_binding = [] { return model::current_adapter_binding(); };
}

}  // namespace harvel::app
