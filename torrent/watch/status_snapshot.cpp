/*
 * Turns the engine's status and peer records into the plain values shown. An error comes before a
 * pause, a pause before a check, and what is left is downloading or finished; the first case that
 * fits sets the phase. Only that last case fills in speeds, traffic and peer counts. What is
 * remembered between calls sits in the stall timer passed in.
 */
#include "torrent/watch/status_snapshot.h"

#include <algorithm>
#include <sstream>

namespace harvel::torrent {
namespace {

bool is_checking(lt::torrent_status::state_t state) {
    return state == lt::torrent_status::checking_files || state == lt::torrent_status::checking_resume_data;
}

}  // namespace

TorrentSnapshot snapshot_from_status(const lt::torrent_status& status, std::vector<std::uint64_t> file_progress,
                                     StallTimer& stall, const std::string& key, StallTimer::Clock::time_point now) {
    TorrentSnapshot snapshot;
    const auto total = static_cast<std::uint64_t>(std::max<std::int64_t>(status.total_wanted, 0));
    std::uint64_t progress = static_cast<std::uint64_t>(std::max<std::int64_t>(status.total_wanted_done, 0));
    bool live = false;
    bool checking_state = false;
    if (status.errc) {
        snapshot.phase = 4;
        snapshot.error = status.errc.message();
    } else if ((status.flags & lt::torrent_flags::paused) && !(status.flags & lt::torrent_flags::auto_managed)) {
        // Reached only without auto_managed: a paused torrent that has the flag is one the engine
        // queued and may start itself, so it is judged by its state below.
        snapshot.phase = 3;
    } else if (is_checking(status.state)) {
        checking_state = true;
        // The checked share replaces total_wanted_done: 2000 bytes at 250000 ppm give 500.
        // Dividing the ppm first would give 0 for every share below the whole.
        progress = total * static_cast<std::uint64_t>(std::clamp(status.progress_ppm, 0, 1'000'000)) / 1'000'000;
        snapshot.stalled = stall.stalled(key, progress, now);
        snapshot.phase = 0;
        snapshot.checking = !snapshot.stalled;
    } else if (status.state == lt::torrent_status::downloading_metadata) {
        checking_state = true;
        snapshot.phase = 0;
        snapshot.checking = true;
    } else {
        live = true;
        snapshot.phase = status.is_finished ? 2 : 1;
    }
    // Dropping the key makes a later check of the same torrent start its 5 s anew instead of being
    // measured from an old time.
    if (!checking_state) stall.forget(key);
    snapshot.progress = progress;
    snapshot.have_bytes = progress;
    snapshot.total_bytes = total;
    snapshot.file_progress = std::move(file_progress);
    if (live) {
        snapshot.uploaded_bytes = static_cast<std::uint64_t>(std::max<std::int64_t>(status.total_upload, 0));
        snapshot.received_bytes = static_cast<std::uint64_t>(std::max<std::int64_t>(status.total_payload_download, 0));
        snapshot.download_speed = status.download_rate;
        // Payload only, as the peers' rows count what was sent.
        snapshot.upload_speed = status.upload_payload_rate;
        snapshot.live_peers = static_cast<std::uint64_t>(std::max(status.num_peers, 0));
        snapshot.known_peers = static_cast<std::uint64_t>(std::max(status.list_peers, 0));
    }
    return snapshot;
}

std::vector<bool> piece_flags(const lt::typed_bitfield<lt::piece_index_t>& have, int piece_count) {
    std::vector<bool> flags;
    // The shorter of the two wins: an empty bitfield gives an empty list even for 10 pieces, and
    // get_bit is never asked past the end.
    const int count = std::min(piece_count, have.size());
    flags.reserve(static_cast<std::size_t>(std::max(count, 0)));
    for (int i = 0; i < count; ++i) flags.push_back(have.get_bit(lt::piece_index_t{i}));
    return flags;
}

PeerRow peer_row(const lt::peer_info& peer) {
    PeerRow row;
    std::ostringstream address;
    address << peer.ip;
    row.address = address.str();
    if (!peer.client.empty()) row.client = peer.client;
    // The engine flags uTP and I2P sockets; it keeps no flag for a peer
    // reached through a SOCKS proxy, so an I2P peer has no kind here.
    if (!(peer.flags & lt::peer_info::i2p_socket)) row.kind = (peer.flags & lt::peer_info::utp_socket) ? "utp" : "tcp";
    row.received = static_cast<std::uint64_t>(std::max<std::int64_t>(peer.total_download, 0));
    row.sent = static_cast<std::uint64_t>(std::max<std::int64_t>(peer.total_upload, 0));
    return row;
}

void sort_peers(std::vector<PeerRow>& peers) {
    // The address settles ties, so peers with equal counts don't change places from one read to
    // the next.
    std::ranges::stable_sort(peers, [](const PeerRow& a, const PeerRow& b) {
        if (a.received != b.received) return a.received > b.received;
        return a.address < b.address;
    });
}

}  // namespace harvel::torrent
