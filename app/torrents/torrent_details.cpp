/*
 * Joins a torrent's snapshot, file list and extra record into one value, then turns that value
 * into the view to draw. The snapshot is looked up first, and without one nothing else is asked
 * for. Building the view needs no session, since it reads the joined record alone.
 */
#include "app/torrents/torrent_details.h"

#include <algorithm>

#include "torrent/watch/torrent_table.h"

namespace harvel::app {

TorrentRowDetails details_from(torrent::TorrentSnapshot snapshot, const std::optional<torrent::TorrentFiles>& files,
                               const std::optional<std::vector<std::uint32_t>>& selected, torrent::TorrentDetails extra) {
    TorrentRowDetails details;
    if (files) {
        details.piece_length = files->piece_length;
        for (std::size_t index = 0; index < files->files.size(); ++index) {
            const torrent::TorrentFile& entry = files->files[index];
            // Skipped after the index has counted it: files a, padding, b give rows 0 and 2, so
            // each index still fits `selected` and `file_progress`.
            if (entry.padding) continue;
            const bool chosen = !selected || std::ranges::find(*selected, index) != selected->end();
            // The progress list can be shorter than the file list; a file past its end counts as 0
            // bytes done.
            const std::uint64_t done = index < snapshot.file_progress.size() ? snapshot.file_progress[index] : 0;
            details.files.push_back({index, entry, chosen, done});
        }
    }
    // Moved only after the loop, which still reads `file_progress` from it.
    details.snapshot = std::move(snapshot);
    details.extra = std::move(extra);
    return details;
}

std::optional<TorrentRowDetails> torrent_details(torrent::TorrentSession& session, const std::string& key) {
    torrent::TorrentTable& table = torrent::session_table(session);
    auto snapshot = torrent::torrent_snapshot(table, key);
    if (!snapshot) return std::nullopt;
    const auto files = torrent::torrent_files(session, key);
    auto extra = torrent::torrent_details(table, key);
    // Without a file list the rows stay empty and the piece length 0, but the snapshot and the
    // extra record are still returned.
    return details_from(std::move(*snapshot), files, files ? files->selected : std::nullopt, std::move(extra));
}

torrent::TorrentView torrent_view_of(const TorrentRowDetails& details) {
    torrent::TorrentView view;
    view.pieces.reserve(details.extra.pieces.size());
    for (const bool had : details.extra.pieces) view.pieces.push_back(had ? 1 : 0);
    view.piece_length = details.piece_length;
    for (const TorrentFileRow& row : details.files) {
        view.files.push_back({row.entry.path.generic_string(), row.entry.size, row.done, row.selected, row.index});
    }
    for (const torrent::PeerRow& peer : details.extra.peers) view.peers.push_back({peer.address, peer.client, peer.received, peer.sent});
    view.trackers = details.extra.trackers;
    const torrent::TorrentSnapshot& snapshot = details.snapshot;
    // Only a live torrent has counted its peers.
    if (snapshot.phase == 1 || snapshot.phase == 2) view.peer_counts = torrent::PeerCounts{snapshot.live_peers, snapshot.known_peers};
    view.downloaded = snapshot.progress;
    return view;
}

}  // namespace harvel::app
