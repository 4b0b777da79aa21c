#pragma once
// What runs a torrent row: the start task's cells, the stop flag, the
// highest state seen (so the files are marked once as the download starts
// and once as it finishes) and the last sizes read. Every frame the row
// reads a download snapshot made from the session's table, so the list,
// the progress window and the row refresh treat it as any download. The
// window thread only copies cells and reads the table: every engine call
// goes to a task.

#include <asio/any_io_executor.hpp>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <chrono>
#include <optional>
#include <string>

#include "app/torrents/torrent_start.h"
#include "engine/download.h"
#include "model/records/row_parts.h"
#include "torrent/session/torrent_session.h"
#include "torrent/view/torrent_view.h"
#include "torrent/watch/peerless.h"
#include "torrent/watch/torrent_numbers.h"

namespace harvel::app {

class TorrentControl;

// The sizes last read from the session.
struct LastProgress {
    std::uint64_t downloaded = 0;
    bool known = false;
    std::uint64_t size = 0;
};

// The list's Peers and Upload speed cells, and whether its check stands
// still (the engine goes on with it).
struct TorrentCounts {
    std::uint64_t peers = 0;  // connected
    double upload_speed = 0;  // bytes per second
    bool check_stalled = false;
    // The payload received since the torrent came into the session: its
    // speed counts these, never the bytes a check found on the disk.
    std::uint64_t received = 0;
    // It downloads with no tracker, web seed or peer of its own, and no
    // peer came for `torrent::peerless_wait`: what it had to find one.
    std::optional<torrent::PeerSearch> no_peer_source = std::nullopt;
};

// 0 in order, 1 in order with each file's ends first, 2 normal.
std::uint8_t piece_order_of(const model::TorrentSpec& row_torrent);

// Marks the torrent's files on disk as downloaded (a test seam counts it).
using MarkFiles = std::function<void(torrent::SharedSession session, std::string key, std::filesystem::path folder)>;
// `mark_torrent_files_job`, detached on `runtime`.
MarkFiles mark_torrent_files(asio::any_io_executor runtime);

// The chosen files' bytes and how many of them are done; none while the
// file list is unknown. The session's own totals count whole pieces, which
// reach into the files left out.
struct ChosenBytes {
    std::uint64_t size = 0;
    std::uint64_t done = 0;
};
std::optional<ChosenBytes> chosen_bytes(const std::optional<torrent::TorrentFiles>& files,
                                        const std::optional<std::vector<std::uint32_t>>& selected,
                                        const std::vector<std::uint64_t>& file_progress);

// The snapshot of a running torrent the session lists or not, the last
// sizes updated from it: none listed is complete when the last sizes had
// every byte, else failed. A check shows how far it got, not the chosen bytes.
engine::DownloadSnapshot listed_snapshot(const engine::Url& address, const std::optional<torrent::TorrentSnapshot>& listed,
                                         const std::optional<ChosenBytes>& chosen, LastProgress& last);

class TorrentTransfer {
public:
    struct Start {
        model::TorrentSpec row_torrent;
        engine::Url address;
        std::filesystem::path destination;  // the row's
        bool download_on = false;
        std::uint64_t download_rate = 0;
        bool keep_sharing = false;
        bool check_folder = false;  // its first start: refused where files of its names are
    };
    static std::shared_ptr<TorrentTransfer> start(TorrentControl& control, torrent::ListedKeys listed, Start start,
                                                  MarkFiles mark);

    const std::string& key() const { return key_; }
    bool keeps_sharing() const { return keep_sharing_; }
    torrent::SharedSession session() const;
    // For the progress window; none without a session or a listing.
    std::optional<torrent::TorrentView> details() const;

    void set_piece_order(std::uint8_t order);
    void set_upload_limit(std::optional<std::uint64_t> rate);
    void set_speed_limit(bool on, std::uint64_t rate);
    std::pair<bool, std::uint64_t> speed_limit() const;
    void forget(const torrent::SharedSession& session) const;

    // Every frame.
    engine::DownloadSnapshot live_state();
    // As the last `live_state` read them.
    TorrentCounts counts() const;
    // While a magnet row's file list is looked up; the listing it found,
    // once (without its metainfo, which is kept on disk).
    bool looking_up() const;
    std::optional<torrent::TorrentInfo> take_listing();
    void stop();

private:
    TorrentTransfer() = default;
    void apply_limits() const;
    void raise_highest(std::uint8_t phase, const torrent::SharedSession& session);

    asio::any_io_executor runtime_;
    std::shared_ptr<torrent::SessionHandles> handles_;  // for the keys in flight
    std::string key_;
    engine::Url address_;
    std::filesystem::path folder_;
    std::shared_ptr<TorrentCells> cells_;
    std::atomic<bool> stopped_{false};
    std::atomic<std::uint8_t> highest_{0};
    mutable std::mutex last_lock_;
    LastProgress last_;
    TorrentCounts counts_;
    // Since when the torrent has downloaded with no peer and no way to one.
    std::optional<std::chrono::steady_clock::time_point> peerless_since_;
    bool keep_sharing_ = false;
    MarkFiles mark_;
};

}  // namespace harvel::app
