#pragma once
// What a running torrent shows of itself: its pieces, its files with their
// selection and progress, its peers, its trackers, its peer counts and
// what it downloaded. A plain record, copied out of the torrent session
// for the windows that draw it (the progress window's torrent pages); the
// facts kept with the download (info hash, folder, bytes sent, seconds
// shared) stay on the row's torrent record.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace harvel::torrent {

struct TorrentFileView {
    std::string path;  // inside the torrent
    std::uint64_t size = 0;
    std::uint64_t done = 0;  // bytes of it downloaded
    bool selected = true;
    std::uint64_t index = 0;  // in the torrent's own list, padding counted
    bool operator==(const TorrentFileView&) const = default;
};

struct TorrentPeerView {
    std::string address;
    std::optional<std::string> client;  // none: the peer did not say
    std::uint64_t received = 0;         // bytes from the peer
    std::uint64_t sent = 0;             // bytes to the peer
    bool operator==(const TorrentPeerView&) const = default;
};

struct PeerCounts {
    std::uint64_t live = 0;   // connected now
    std::uint64_t known = 0;  // heard of
    bool operator==(const PeerCounts&) const = default;
};

struct TorrentView {
    std::vector<std::uint8_t> pieces;  // one per piece: 1 had, anything else not yet
    std::uint64_t piece_length = 0;
    std::vector<TorrentFileView> files;  // in the torrent's order
    std::vector<TorrentPeerView> peers;
    std::vector<std::string> trackers;     // addresses
    std::optional<PeerCounts> peer_counts;  // none: the session has not counted yet
    std::optional<std::uint64_t> downloaded;  // none: the row's count stands
    bool operator==(const TorrentView&) const = default;
};

}  // namespace harvel::torrent
