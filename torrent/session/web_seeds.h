#pragma once
// A .torrent's web seeds ("url-list") held to the trackers' rule before
// the engine sees them: a server on this computer or the local network is
// never asked for pieces (in the loopback test mode, loopback servers alone).

#include <libtorrent/torrent_info.hpp>

namespace harvel::torrent {

void keep_usable_web_seeds(lt::torrent_info& info);

}  // namespace harvel::torrent
