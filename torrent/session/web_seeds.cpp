#include "torrent/session/web_seeds.h"

#include <libtorrent/torrent_info.hpp>

#include <algorithm>
#include <vector>

#include "torrent/trackers/tracker_url.h"

namespace harvel::torrent {

void keep_usable_web_seeds(lt::add_torrent_params& params) {
    if (params.ti) {
        std::vector<lt::web_seed_entry> kept;
        for (const lt::web_seed_entry& seed : params.ti->web_seeds()) {
            if (web_seed_url_ok(seed.url)) kept.push_back(seed);
        }
        if (kept.size() != params.ti->web_seeds().size()) params.ti->set_web_seeds(std::move(kept));
    }
    const auto refused = [](const std::string& url) { return !web_seed_url_ok(url); };
    std::erase_if(params.url_seeds, refused);
    std::erase_if(params.http_seeds, refused);
}

}  // namespace harvel::torrent
