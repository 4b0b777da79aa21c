/*
 * Copies the atomics one by one into a plain struct. Relaxed loads keep each value whole but don't
 * tie them together, so a snapshot may mix slightly different moments.
 */
#include "torrent/intake/lookup_progress.h"

namespace harvel::torrent {

MetadataLookupProgress lookup_progress(const MagnetLookup& lookup) {
    constexpr auto relaxed = std::memory_order_relaxed;
    const auto counter = [&](MagnetLookup::Counter which) { return lookup.counters[which].load(relaxed); };
    MetadataLookupProgress progress;
    progress.trackers = lookup.trackers.load(relaxed);
    // Without a DHT the count is 0, whatever `dht_nodes` still holds.
    progress.dht_nodes = lookup.has_dht.load(relaxed) ? lookup.dht_nodes.load(relaxed) : 0;
    progress.tracker_peers = counter(MagnetLookup::TrackerPeers);
    progress.dht_peers = counter(MagnetLookup::DhtPeers);
    progress.local_peers = counter(MagnetLookup::LocalPeers);
    progress.found_peers = counter(MagnetLookup::FoundPeers);
    progress.connected_peers = counter(MagnetLookup::ConnectedPeers);
    progress.spare = counter(MagnetLookup::Spare);
    progress.dht_on = lookup.dht_on.load(relaxed);
    return progress;
}

}  // namespace harvel::torrent
