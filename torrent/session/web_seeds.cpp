/*
 * Strips the web seeds and trackers that the URL checks turn down, at two moments: from the
 * parameters a torrent is added with, and from the torrents a session already holds. Both ways
 * judge a web seed by web_seed_url_ok and the caller's refused hosts. The second also reports, by
 * torrent key, which refused hosts were taken out.
 */
#include "torrent/session/web_seeds.h"

#include <libtorrent/announce_entry.hpp>
#include <libtorrent/torrent_handle.hpp>
#include <libtorrent/torrent_info.hpp>

#include <algorithm>
#include <vector>

#include "engine/naming/unicode_text.h"
#include "engine/url.h"
#include "torrent/session/alert_pump.h"
#include "torrent/trackers/tracker_url.h"

namespace harvel::torrent {

void keep_usable_web_seeds(lt::add_torrent_params& params, const HostNames& refused) {
    if (params.ti) {
        std::vector<lt::web_seed_entry> kept;
        for (const lt::web_seed_entry& seed : params.ti->web_seeds()) {
            if (web_seed_url_ok(seed.url, refused)) kept.push_back(seed);
        }
        // Only a shorter list is written back, so a metainfo whose seeds all passed is left
        // untouched.
        if (kept.size() != params.ti->web_seeds().size()) params.ti->set_web_seeds(std::move(kept));
    }
    const auto unusable = [&refused](const std::string& url) { return !web_seed_url_ok(url, refused); };
    std::erase_if(params.url_seeds, unusable);
    std::erase_if(params.http_seeds, unusable);
}

std::map<std::string, HostNames> leave_out_hosts(lt::session& session, bool refuse_udp, const HostNames& refused) {
    std::map<std::string, HostNames> left;
    // With no refused host nothing is examined, so refuse_udp alone takes no tracker out.
    if (refused.empty()) return left;
    for (const lt::torrent_handle& handle : session.get_torrents()) {
        HostNames hosts;
        // An entry can fail its check for a reason other than its host; it is still taken out, but
        // only a host in `refused` is reported.
        const auto note = [&](const std::string& address) {
            const auto url = engine::Url::parse(engine::trim_white_space(address));
            if (url && refused.contains(url->host())) hosts.insert(url->host());
        };
        std::vector<lt::announce_entry> trackers = handle.trackers();
        const std::size_t before = trackers.size();
        std::erase_if(trackers, [&](const lt::announce_entry& entry) {
            if (tracker_url_ok(entry.url, refuse_udp, refused)) return false;
            note(entry.url);
            return true;
        });
        if (trackers.size() != before) handle.replace_trackers(trackers);
        // url_seeds() hands back its own set, so removing a seed from the torrent does not disturb
        // this loop.
        for (const std::string& seed : handle.url_seeds()) {
            if (web_seed_url_ok(seed, refused)) continue;
            note(seed);
            handle.remove_url_seed(seed);
        }
        for (const std::string& seed : handle.http_seeds()) {
            if (web_seed_url_ok(seed, refused)) continue;
            note(seed);
            handle.remove_http_seed(seed);
        }
        if (!hosts.empty()) left.emplace(key_of(handle.info_hashes()), std::move(hosts));
    }
    return left;
}

}  // namespace harvel::torrent
