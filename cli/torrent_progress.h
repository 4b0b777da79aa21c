#pragma once
// What `torrent-get` shows of its torrent once a second: the line that
// rewrites itself on standard error, or the JSON event; and while a magnet
// link's file list is looked up, the same of the look-up.

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>
#include <string_view>

#include "cli/download_progress.h"
#include "torrent/intake/lookup_progress.h"
#include "torrent/watch/torrent_numbers.h"

namespace harvel::cli {

std::string_view torrent_phase_word(std::uint8_t phase);
// "\r" first, so that it overwrites the last one, six spaces last, so that
// nothing of a longer one is left: the phase, the percentage, the sizes in
// MB, `speed` (bytes per second over the last second) in KB/s, the peers.
std::string torrent_progress_line(const torrent::TorrentSnapshot& snapshot, double speed);
nlohmann::json torrent_progress_event(const torrent::TorrentSnapshot& snapshot, double speed);

// The look-up's line and event: the peers connected and found so far.
std::string lookup_progress_line(const torrent::MetadataLookupProgress& progress);
nlohmann::json lookup_progress_event(const torrent::MetadataLookupProgress& progress);

}  // namespace harvel::cli
