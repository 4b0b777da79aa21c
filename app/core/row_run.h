#pragma once
// What runs a row, as the row's opaque job holds it: its transfer (an
// engine download, a torrent, a torrent a premium-link service fetches
// first, or a video job) and the live figures the frame tick keeps
// beside it (the speed sample, the last log line copied, the last
// snapshot), with the operations every kind of transfer answers.

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <variant>

#include "debrid/remote_torrent.h"
#include "engine/download.h"
#include "model/records/item.h"

namespace harvel::app {

class TorrentTransfer;
struct VideoTransfer;
struct GalleryTransfer;
using Transfer = std::variant<engine::DownloadHandle, std::shared_ptr<TorrentTransfer>, debrid::RemoteTorrent,
                              std::shared_ptr<VideoTransfer>, std::shared_ptr<GalleryTransfer>>;

struct RowRun {
    Transfer transfer;
    std::optional<engine::DownloadSnapshot> live;
    std::chrono::steady_clock::time_point sampled_at;
    std::uint64_t sampled_bytes = 0;
    double speed = 0;  // bytes per second, smoothed
    // The bytes the row held when this run started. A video job counts
    // again from 0 what it finds on disk, and those bytes are no speed.
    std::uint64_t held_at_start = 0;
    std::uint64_t last_log_number = 0;
    bool address_noted = false;  // a video's media address taken once
    bool peerless_noted = false;  // a torrent's lack of any way to a peer logged once
    // The limit the progress window's Speed Limiter put on this run (the
    // engine's limiter starts with the global one, so it cannot tell).
    std::optional<std::uint64_t> own_limit;
    // The bytes of a tool's own fetch already charged to the global
    // limiter; none until the run's first snapshot sets the start.
    std::optional<std::uint64_t> charged_bytes;
};

inline RowRun* row_run(const model::Item& item) {
    return item.job ? static_cast<RowRun*>(item.job->job.get()) : nullptr;
}

inline const debrid::RemoteTorrent* remote_torrent(const model::Item& item) {
    const RowRun* run = row_run(item);
    return run ? std::get_if<debrid::RemoteTorrent>(&run->transfer) : nullptr;
}

inline TorrentTransfer* torrent_transfer(const model::Item& item) {
    const RowRun* run = row_run(item);
    const auto* held = run ? std::get_if<std::shared_ptr<TorrentTransfer>>(&run->transfer) : nullptr;
    return held ? held->get() : nullptr;
}

inline VideoTransfer* video_transfer(const model::Item& item) {
    const RowRun* run = row_run(item);
    const auto* held = run ? std::get_if<std::shared_ptr<VideoTransfer>>(&run->transfer) : nullptr;
    return held ? held->get() : nullptr;
}

// Gives the row a job for a transfer that has just started.
void attach_run(model::Item& item, Transfer transfer, std::chrono::steady_clock::time_point now);

// The transfer's snapshot for this frame.
engine::DownloadSnapshot update_item_live_state(RowRun& run);
// An engine download is cancelled, and a service's torrent with its file
// download; a torrent paused, or let go when it had finished.
void stop_transfer(RowRun& run);
// The transfer's own download limit, bytes per second (a service's
// torrent limits the file download that runs, and reads as off).
void set_transfer_speed_limit(RowRun& run, bool on, std::uint64_t rate);
std::pair<bool, std::uint64_t> transfer_speed_limit(const RowRun& run);
// The limit the progress window shows as the run's: an engine download's
// own one from the window, a torrent's stored download limit.
std::optional<std::uint64_t> live_limit_of(const RowRun& run);
// A video or gallery job, running or ended.
bool holds_tool_job(const RowRun& run);
// A video or gallery job whose status still shows it running; false for
// other kinds.
bool tool_job_running(const RowRun& run);
// A video or gallery job whose files yt-dlp or gallery-dl fetch themselves,
// out of reach of the engine's limiters: its limit is a rate it was started
// with.
bool tool_fetches_itself(const RowRun& run);

}  // namespace harvel::app
