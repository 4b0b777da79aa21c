// The operations every kind of transfer answers, each kind by its own means.

#include "app/core/gallery_transfer.h"
#include "app/core/row_run.h"
#include "app/core/video_transfer.h"
#include "app/torrents/torrent_transfer.h"

namespace harvel::app {
namespace {

// Joins several lambdas into one visitor; the `using` line puts their call operators in one
// overload set. `std::visit` must be able to call it for each alternative, so a kind added to
// `Transfer` does not compile until the visits below accept it.
template <typename... Arms>
struct Arms_ : Arms... {
    using Arms::operator()...;
};

// The whole hand-off as one download, with the service's own progress as
// the report the status texts read while the service still fetches.
engine::DownloadSnapshot remote_live_state(const debrid::RemoteTorrent& remote) {
    engine::DownloadSnapshot snapshot = remote.snapshot();
    // Cleared first so that only the service's own progress can appear as the report. Once
    // `progress()` gives nothing, the status text falls through to the ordinary stages.
    snapshot.resolver_report.reset();
    if (auto progress = remote.progress()) {
        snapshot.resolver_report = engine::ResolverReport{std::move(progress->first), progress->second};
    }
    return snapshot;
}

}  // namespace

// Only `run.transfer` is read here; the result is returned and not stored, so keeping `run.live`
// current is the caller's part.
engine::DownloadSnapshot update_item_live_state(RowRun& run) {
    return std::visit(Arms_{[](const engine::DownloadHandle& handle) { return engine::Download::snapshot(handle); },
                            [](const std::shared_ptr<TorrentTransfer>& torrent) { return torrent->live_state(); },
                            [](const debrid::RemoteTorrent& remote) { return remote_live_state(remote); },
                            [](const std::shared_ptr<VideoTransfer>& video) { return video_live_state(*video); },
                            [](const std::shared_ptr<GalleryTransfer>& gallery) { return gallery_live_state(*gallery); }},
                      run.transfer);
}

// The stopped transfer stays in the run, so its kind can still be asked afterwards.
void stop_transfer(RowRun& run) {
    std::visit(Arms_{[](const engine::DownloadHandle& handle) { engine::Download::cancel(handle); },
                     [](const std::shared_ptr<TorrentTransfer>& torrent) { torrent->stop(); },
                     [](const debrid::RemoteTorrent& remote) { remote.cancel(); },
                     [](const std::shared_ptr<VideoTransfer>& video) { stop_video(*video); },
                     [](const std::shared_ptr<GalleryTransfer>& gallery) { stop_gallery(*gallery); }},
               run.transfer);
}

void set_transfer_speed_limit(RowRun& run, bool on, std::uint64_t rate) {
    // Off becomes an empty optional and drops the rate, while on with a rate of 0 stays a limit of
    // 0, which is not the same as off. `run.own_limit` is not written here, so a caller that
    // limits an engine download has to set that field itself for `live_limit_of` to show it.
    const std::optional<std::uint64_t> limit = on ? std::optional(rate) : std::nullopt;
    std::visit(Arms_{[&](const engine::DownloadHandle& handle) { engine::Download::set_speed_limit(handle, limit); },
                     [&](const std::shared_ptr<TorrentTransfer>& torrent) { torrent->set_speed_limit(on, rate); },
                     [&](const debrid::RemoteTorrent& remote) { remote.set_speed_limit(limit); },
                     [&](const std::shared_ptr<VideoTransfer>& video) { video->job.set_speed_limit(limit); },
                     [&](const std::shared_ptr<GalleryTransfer>& gallery) { gallery->job.set_speed_limit(limit); }},
               run.transfer);
}

// The arms must all return the same type, which is why some spell out the pair.
std::pair<bool, std::uint64_t> transfer_speed_limit(const RowRun& run) {
    return std::visit(Arms_{[&](const engine::DownloadHandle& handle) {
                                // The flag comes from the engine and the rate from the run, so a
                                // download limited without an `own_limit` reads as {true, 0}.
                                return std::pair{engine::Download::has_speed_limit(handle), run.own_limit.value_or(0)};
                            },
                            [](const std::shared_ptr<TorrentTransfer>& torrent) { return torrent->speed_limit(); },
                            [](const debrid::RemoteTorrent&) { return std::pair<bool, std::uint64_t>{false, 0}; },
                            [](const auto& tool) {
                                // This generic arm serves video and gallery jobs; the arms that
                                // name their type win over it for the other kinds.
                                const auto limit = tool->job.speed_limit();
                                return std::pair<bool, std::uint64_t>{limit.has_value(), limit.value_or(0)};
                            }},
                      run.transfer);
}

// Engine downloads and service torrents answer from `own_limit`, as `transfer_speed_limit` cannot
// give the first one's rate when the window set none and reads the second as off. For the rest,
// {true, 50000} gives 50000 and {false, 50000} gives nothing.
std::optional<std::uint64_t> live_limit_of(const RowRun& run) {
    if (!std::holds_alternative<std::shared_ptr<TorrentTransfer>>(run.transfer) &&
        !std::holds_alternative<std::shared_ptr<VideoTransfer>>(run.transfer) &&
        !std::holds_alternative<std::shared_ptr<GalleryTransfer>>(run.transfer)) {
        return run.own_limit;
    }
    const auto [on, rate] = transfer_speed_limit(run);
    return on ? std::optional(rate) : std::nullopt;
}

bool holds_tool_job(const RowRun& run) {
    return std::holds_alternative<std::shared_ptr<VideoTransfer>>(run.transfer) ||
           std::holds_alternative<std::shared_ptr<GalleryTransfer>>(run.transfer);
}

bool tool_job_running(const RowRun& run) {
    // The pointer from `get_if` is null for another kind, but the shared pointer inside is
    // dereferenced unchecked, so a run must not hold an empty one.
    if (const auto* gallery = std::get_if<std::shared_ptr<GalleryTransfer>>(&run.transfer)) {
        return gallery_job_running(**gallery);
    }
    const auto* video = std::get_if<std::shared_ptr<VideoTransfer>>(&run.transfer);
    return video && video_job_running(**video);
}

bool tool_fetches_itself(const RowRun& run) {
    if (const auto* gallery = std::get_if<std::shared_ptr<GalleryTransfer>>(&run.transfer)) {
        return (*gallery)->job.gallery_dl_downloads();
    }
    const auto* video = std::get_if<std::shared_ptr<VideoTransfer>>(&run.transfer);
    // For a video, either sign is enough: `own_streams` is not set, or the job gives a
    // `tool_reason`. A run that holds neither a gallery nor a video stops at the null pointer and
    // gives false.
    return video && (!(*video)->own_streams || (*video)->job.tool_reason().has_value());
}

}  // namespace harvel::app
