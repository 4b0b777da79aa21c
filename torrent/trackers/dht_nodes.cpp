/*
 * Chooses by whether a list was configured, not by its length, so an empty one keeps the public
 * routers out.
 */
#include "torrent/trackers/dht_nodes.h"

namespace harvel::torrent {

std::vector<std::string> dht_bootstrap_nodes(const std::optional<std::vector<std::string>>& configured) {
    if (configured) return *configured;
    return {"dht.libtorrent.org:25401", "router.bittorrent.com:6881", "router.utorrent.com:6881",
            "dht.transmissionbt.com:6881"};
}

}  // namespace harvel::torrent
