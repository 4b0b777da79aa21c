#pragma once
// One torrent's shown state from the engine's status record, and the
// details a watched torrent adds: pure functions of what the engine
// reported, so they are tested on filled-in records.

#include <libtorrent/peer_info.hpp>
#include <libtorrent/torrent_status.hpp>

#include <string>
#include <vector>

#include "torrent/watch/stall_timer.h"
#include "torrent/watch/torrent_numbers.h"

namespace harvel::torrent {

// Sizes count the chosen files. A checking torrent's progress is the
// checked fraction of them, and goes through the stall rule.
TorrentSnapshot snapshot_from_status(const lt::torrent_status& status, std::vector<std::uint64_t> file_progress,
                                     StallTimer& stall, const std::string& key, StallTimer::Clock::time_point now);

// The have-bitfield, first bit of each byte first, cut at the piece count.
std::vector<bool> piece_flags(const lt::typed_bitfield<lt::piece_index_t>& have, int piece_count);

PeerRow peer_row(const lt::peer_info& peer);
// Most received first; equal counts by address, bytewise, shorter first.
void sort_peers(std::vector<PeerRow>& peers);

}  // namespace harvel::torrent
