#pragma once
// A torrent's web seeds as the engine gets them: only those a tracker at
// the same address could be, so that nothing on this computer or the local
// network is asked for the torrent's data; and the hosts a later look-up
// left out taken from the torrents the engine already holds.

#include <libtorrent/add_torrent_params.hpp>
#include <libtorrent/session.hpp>

#include <map>
#include <string>

#include "torrent/trackers/tracker_url.h"

namespace harvel::torrent {

// The metainfo's web seeds and those of the resume data, filtered in place
// (those on `refused` hosts too).
void keep_usable_web_seeds(lt::add_torrent_params& params, const HostNames& refused = {});

// The trackers and web seeds on `refused` hosts taken from every torrent
// the engine holds (names looked up once the torrents were back); for each
// torrent that had some, its key and those hosts.
std::map<std::string, HostNames> leave_out_hosts(lt::session& session, bool refuse_udp, const HostNames& refused);

}  // namespace harvel::torrent
