#pragma once
// A downloading torrent that has no way left to a peer (it knows none, and
// the engine holds no tracker and no web seed for it), and the sentence
// that says so, naming the sources it had: the row, the progress window
// and the console's torrent-get say the same.

#include <chrono>
#include <string>

#include "torrent/watch/torrent_numbers.h"

namespace harvel::torrent {

// How long such a torrent finds no peer before it is said to have no way to one.
inline constexpr std::chrono::seconds peerless_wait{30};

// What it had to find a peer with: trackers it named that were all left
// out (refused), and whether the DHT runs.
struct PeerSearch {
    bool trackers_refused = false;
    bool dht_on = false;

    bool operator==(const PeerSearch&) const = default;
};

bool has_no_peer_source(const TorrentSnapshot& snapshot);

// "No peer can be found: …", naming what was tried.
std::string peerless_sentence(const PeerSearch& search);

}  // namespace harvel::torrent
