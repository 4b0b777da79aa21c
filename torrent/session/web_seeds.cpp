#include "torrent/session/web_seeds.h"

#include <algorithm>

#include "torrent/session/session_config.h"
#include "torrent/trackers/tracker_url.h"

namespace harvel::torrent {

void keep_usable_web_seeds(lt::torrent_info& info) {
    const bool loopback_test = loopback_test_nodes().has_value();
    std::vector<lt::web_seed_entry> seeds = info.web_seeds();
    const auto dropped = std::erase_if(seeds, [&](const lt::web_seed_entry& seed) { return !web_seed_ok(seed.url, loopback_test); });
    if (dropped > 0) info.set_web_seeds(std::move(seeds));
}

}  // namespace harvel::torrent
