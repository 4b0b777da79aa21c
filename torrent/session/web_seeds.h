#pragma once
// A torrent's web seeds as the engine gets them: only those a tracker at
// the same address could be, so that nothing on this computer or the local
// network is asked for the torrent's data.

#include <libtorrent/add_torrent_params.hpp>

#include "torrent/trackers/tracker_url.h"

namespace harvel::torrent {

// The metainfo's web seeds and those of the resume data, filtered in place
// (those on `refused` hosts too).
void keep_usable_web_seeds(lt::add_torrent_params& params, const HostNames& refused = {});

}  // namespace harvel::torrent
