#pragma once
// The "tr" parameters of a magnet link: those we may not contact taken
// out, and the rest listed. Names match "tr" in either letter case after
// form decoding ("%74r" included); every other parameter stays as written.

#include <string>
#include <string_view>
#include <vector>

namespace harvel::torrent {

std::string filter_magnet_trackers(std::string_view link, bool refuse_udp);

// The decoded, trimmed "tr" values in the link's order, without empty ones
// or repeats.
std::vector<std::string> magnet_trackers(std::string_view link);

}  // namespace harvel::torrent
