/*
 * Decides from a snapshot's counts whether a torrent has run out of peer sources, and picks one of
 * four whole sentences from two flags.
 */
#include "torrent/watch/peerless.h"

#include "i18n/tr.h"

namespace harvel::torrent {

// entry_of counts trackers and web seeds only in phase 1 with no known peers, so those two counts
// tell something only once the first two tests hold.
bool has_no_peer_source(const TorrentSnapshot& snapshot) {
    return snapshot.phase == 1 && snapshot.known_peers == 0 && snapshot.trackers == 0 && snapshot.web_seeds == 0;
}

std::string peerless_sentence(const PeerSearch& search) {
    if (search.trackers_refused) {
        return search.dht_on
                   ? i18n::tr("No peer can be found: every tracker the torrent names was refused, it names no peer, "
                              "and the DHT found none")
                   : i18n::tr("No peer can be found: every tracker the torrent names was refused, it names no peer, "
                              "and the DHT is off");
    }
    return search.dht_on
               ? i18n::tr("No peer can be found: the torrent names no tracker and no peer, and the DHT found none")
               : i18n::tr("No peer can be found: the torrent names no tracker and no peer, and the DHT is off");
}

}  // namespace harvel::torrent
