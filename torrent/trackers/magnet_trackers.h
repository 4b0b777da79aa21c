#pragma once
// The "tr" parameters of a magnet link: those we may not contact taken
// out, and the rest listed. Names match "tr" in either letter case after
// form decoding ("%74r" included); every other parameter stays as written.
// Its "x.pe" peer hints listed and added, so that a row's link keeps the
// peers a torrent was found through.

#include <string>
#include <string_view>
#include <vector>

namespace harvel::torrent {

std::string filter_magnet_trackers(std::string_view link, bool refuse_udp);

// The decoded, trimmed "tr" values in the link's order, without empty ones
// or repeats.
std::vector<std::string> magnet_trackers(std::string_view link);

// The decoded "x.pe" values ("a.b.c.d:p", "[v6]:p") likewise.
std::vector<std::string> magnet_peer_hints(std::string_view link);

// The link with an "x.pe" pair for each peer it does not name yet.
std::string with_peer_hints(std::string link, const std::vector<std::string>& peers);

}  // namespace harvel::torrent
