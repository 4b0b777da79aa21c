#pragma once
// How far a magnet link's file-list look-up has come, for the add dialog.
// The look-up's own task keeps the shared record up to date; the window
// copies it without a lock, each counter read once.

#include <array>
#include <atomic>
#include <cstdint>

namespace harvel::torrent {

struct MagnetLookup {
    enum Counter : std::size_t { DhtPeers, TrackerPeers, LocalPeers, FoundPeers, ConnectedPeers, Spare };
    std::array<std::atomic<std::uint64_t>, 6> counters{};
    std::atomic<std::uint64_t> trackers{0};
    // The session's DHT routing-table size, when the record has a DHT.
    std::atomic<bool> has_dht{false};
    std::atomic<std::uint64_t> dht_nodes{0};
    std::atomic<bool> dht_on{false};
};

struct MetadataLookupProgress {
    std::uint64_t trackers = 0;
    std::uint64_t dht_nodes = 0;
    std::uint64_t tracker_peers = 0;
    std::uint64_t dht_peers = 0;
    std::uint64_t local_peers = 0;
    std::uint64_t found_peers = 0;
    std::uint64_t connected_peers = 0;
    std::uint64_t spare = 0;
    bool dht_on = false;

    bool operator==(const MetadataLookupProgress&) const = default;
};

MetadataLookupProgress lookup_progress(const MagnetLookup& lookup);

}  // namespace harvel::torrent
