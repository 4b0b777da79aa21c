#pragma once
// What the windows and the console are shown of each torrent: its
// snapshot every frame, and for the torrents a window watches its peers,
// trackers and pieces. Entries are made whole and shared read-only.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace harvel::torrent {

struct TorrentSnapshot {
    bool checking = false;  // starting, or a check whose progress moved in the last 5 s
    // A check whose progress has stood still for 5 s; the engine goes on
    // with it, so it is still a check (phase 0).
    bool stalled = false;
    std::uint64_t progress = 0;
    std::vector<std::uint64_t> file_progress{};
    std::optional<std::string> error{};
    std::uint64_t have_bytes = 0;
    std::uint64_t total_bytes = 0;
    // Live figures: 0 unless the torrent is live.
    std::uint64_t uploaded_bytes = 0;
    std::uint64_t received_bytes = 0;  // payload, since the torrent came into the session
    double download_speed = 0;  // bytes per second
    double upload_speed = 0;
    std::uint64_t live_peers = 0;
    std::uint64_t known_peers = 0;
    // 0 starting or checking, 1 downloading, 2 finished, 3 paused, 4 failed.
    std::uint8_t phase = 0;
    // Where one that downloads and knows no peer could still find one (its
    // trackers and web seeds in the engine), counted only then.
    std::uint32_t trackers = 0;
    std::uint32_t web_seeds = 0;

    bool operator==(const TorrentSnapshot&) const = default;
};

struct PeerRow {
    std::string address;
    std::optional<std::string> client;
    std::optional<std::string> kind;  // "tcp", "utp" or "socks"
    std::uint64_t received = 0;
    std::uint64_t sent = 0;

    bool operator==(const PeerRow&) const = default;
};

struct TorrentDetails {
    std::vector<PeerRow> peers;         // most received first, then by address
    std::vector<std::string> trackers;  // bytewise
    std::vector<bool> pieces;           // one per piece, true when had

    bool operator==(const TorrentDetails&) const = default;
};

// The engine's handle of a torrent, known inside the torrent library only.
struct EngineTorrent;

struct TorrentEntry {
    TorrentSnapshot snapshot;
    std::optional<std::vector<std::uint32_t>> selected;  // none: every file chosen
    std::optional<TorrentDetails> details;               // watched torrents only
    std::shared_ptr<const EngineTorrent> handle;
};

using SharedEntry = std::shared_ptr<const TorrentEntry>;
using EntryMap = std::unordered_map<std::string, SharedEntry>;

}  // namespace harvel::torrent
