#include "torrent/session/web_seeds.h"

#include <libtorrent/torrent_info.hpp>

#include <algorithm>
#include <vector>

#include "torrent/trackers/tracker_url.h"

namespace harvel::torrent {

void keep_usable_web_seeds(lt::add_torrent_params& params, const HostNames& refused) {
    if (params.ti) {
        std::vector<lt::web_seed_entry> kept;
        for (const lt::web_seed_entry& seed : params.ti->web_seeds()) {
            if (web_seed_url_ok(seed.url, refused)) kept.push_back(seed);
        }
        if (kept.size() != params.ti->web_seeds().size()) params.ti->set_web_seeds(std::move(kept));
    }
    const auto unusable = [&refused](const std::string& url) { return !web_seed_url_ok(url, refused); };
    std::erase_if(params.url_seeds, unusable);
    std::erase_if(params.http_seeds, unusable);
}

}  // namespace harvel::torrent
