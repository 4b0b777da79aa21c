#pragma once
// A .torrent's trackers: listed, stripped of those we may not contact, and
// merged with the user's extra ones. The bytes are rewritten at the top
// level only; every other value, "info" above all, is copied byte for
// byte, so the info hash never changes. None means the bytes, or a
// tracker value in them, could not be read.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "torrent/trackers/tracker_url.h"

namespace harvel::torrent {

// "announce-list"'s addresses tier after tier, else "announce"; trimmed,
// without empty ones or repeats. Empty for bytes that can't be read.
std::vector<std::string> torrent_trackers(std::string_view torrent);

// The web seeds of "url-list" and "httpseeds" (one address or a list),
// trimmed, without empty ones. Empty for bytes that can't be read.
std::vector<std::string> torrent_web_seeds(std::string_view torrent);

// The .torrent's tracker and web seed addresses.
std::vector<std::string> named_addresses(std::string_view torrent);

// The bytes without the trackers `tracker_url_ok` refuses (also those on
// `refused` hosts); a tier left empty goes, and so does a tracker key left
// with nothing.
std::optional<std::string> strip_unusable_trackers(std::string_view torrent, bool refuse_udp,
                                                   const HostNames& refused = {});

// The bytes with each new extra tracker as a tier of its own after the
// torrent's tiers, keys sorted; the same bytes when nothing is new. The
// extra trackers are not tested here: callers test them first.
std::optional<std::string> merged_tracker_list(std::string_view torrent, std::span<const std::string> extra);

}  // namespace harvel::torrent
