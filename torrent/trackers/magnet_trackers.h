#pragma once
// The "tr" parameters of a magnet link: those we may not contact taken
// out, and the rest listed. Names match "tr" in either letter case after
// form decoding ("%74r" included); every other parameter stays as written.
// Its "x.pe" peers listed the same way, and added to a link, so that a
// row's address keeps the peers its torrent was found through.

#include <string>
#include <string_view>
#include <vector>

#include "torrent/trackers/tracker_url.h"

namespace harvel::torrent {

// `refused`: host names left out besides those their text refuses.
std::string filter_magnet_trackers(std::string_view link, bool refuse_udp, const HostNames& refused = {});

// The decoded, trimmed "tr" values in the link's order, without empty ones
// or repeats.
std::vector<std::string> magnet_trackers(std::string_view link);

// The decoded, trimmed "x.pe" values ("host:port") in the link's order,
// without empty ones or repeats.
std::vector<std::string> magnet_peers(std::string_view link);

// The link with an "x.pe" for each of `peers` it does not name yet.
std::string with_magnet_peers(std::string link, const std::vector<std::string>& peers);

}  // namespace harvel::torrent
