/*
 * Starts a torrent row's task on the runtime, then turns what that task and the session's table
 * hold into one download snapshot per frame. The start task writes its outcome into the shared
 * cells, and session() gives every other method its way to the engine, null until that outcome is
 * a running one. Setters write a cell first, then post a job that reads the cell again and hands
 * the value to the engine. live_state also keeps the last sizes and counts under one lock, marks
 * files as the phase rises, and lets a finished torrent leave the session when the row does not
 * share.
 */
#include "app/torrents/torrent_transfer.h"

#include <asio/co_spawn.hpp>
#include <asio/detached.hpp>
#include <asio/post.hpp>

#include <algorithm>
#include <system_error>
#include <utility>

#include "app/tasks/file_jobs.h"
#include "app/torrents/torrent_control.h"
#include "app/torrents/torrent_details.h"
#include "i18n/tr.h"
#include "torrent/session/torrent_ops.h"
#include "torrent/trackers/magnet_trackers.h"
#include "torrent/watch/torrent_table.h"

namespace harvel::app {
namespace {

using engine::DownloadStatus;

engine::DownloadSnapshot empty_snapshot(const engine::Url& address) {
    engine::DownloadSnapshot snapshot;
    snapshot.url = address;
    snapshot.resumable = 1;
    return snapshot;
}

// A phase outside 0 to 3 falls through to Failed, so a new phase shows as an error until it gets a
// case here. listed_snapshot, raise_highest and stop test these same numbers directly.
DownloadStatus status_of(std::uint8_t phase) {
    switch (phase) {
    case 0: return DownloadStatus::Verifying;
    case 1: return DownloadStatus::Downloading;
    case 2: return DownloadStatus::Complete;
    case 3: return DownloadStatus::Stopped;
    default: return DownloadStatus::Failed;
    }
}

}  // namespace

// The choice of file ends first counts only for a row that is in order; without in_order the
// result is 2 whatever ends_first says.
std::uint8_t piece_order_of(const model::TorrentSpec& row_torrent) {
    if (!row_torrent.in_order) return 2;
    return row_torrent.ends_first ? 1 : 0;
}

// The returned function holds its own copy of the executor, so it can outlive the caller. The job
// runs detached: its result reaches nobody.
MarkFiles mark_torrent_files(asio::any_io_executor runtime) {
    return [runtime = std::move(runtime)](torrent::SharedSession session, std::string key, std::filesystem::path folder) {
        asio::co_spawn(runtime, mark_torrent_files_job(std::move(session), std::move(key), std::move(folder)),
                       asio::detached);
    };
}

// Padding files never count, and without a selection every other file does; a selection that is
// empty gives 0 of 0 bytes, not none. With files of 100, 28 (padding), 50 and 70 bytes, selection
// 0, 2, 3 and progress 100, 28, 60, the size is 220 and done is 100 + 50 + 0 = 150.
std::optional<ChosenBytes> chosen_bytes(const std::optional<torrent::TorrentFiles>& files,
                                        const std::optional<std::vector<std::uint32_t>>& selected,
                                        const std::vector<std::uint64_t>& file_progress) {
    if (!files) return std::nullopt;
    ChosenBytes chosen;
    for (std::size_t index = 0; index < files->files.size(); ++index) {
        const torrent::TorrentFile& file = files->files[index];
        if (file.padding || (selected && std::ranges::find(*selected, index) == selected->end())) continue;
        chosen.size += file.size;
        // Progress is capped at the file's size, so done cannot pass the chosen size, and a file
        // beyond the end of the progress list counts as not begun.
        chosen.done += index < file_progress.size() ? std::min(file_progress[index], file.size) : 0;
    }
    return chosen;
}

engine::DownloadSnapshot listed_snapshot(const engine::Url& address, const std::optional<torrent::TorrentSnapshot>& listed,
                                         const std::optional<ChosenBytes>& chosen, LastProgress& last) {
    engine::DownloadSnapshot snapshot = empty_snapshot(address);
    if (!listed) {
        // This keeps a finished row Complete after live_state has had its torrent forgotten and
        // the table no longer lists it. A last size of 0 does not count as finished, though 0 of 0
        // would pass the comparison.
        if (last.known && last.size > 0 && last.downloaded >= last.size) {
            snapshot.status = DownloadStatus::Complete;
            snapshot.size = last.size;
            snapshot.downloaded = last.downloaded;
        } else {
            snapshot.status = DownloadStatus::Failed;
            snapshot.error_text = i18n::tr("the torrent is no longer there");
        }
        return snapshot;
    }
    // With 400 of 1000 bytes in the session's totals and 300 of 600 chosen, phase 1 shows 300 of
    // 600 while phase 0 shows 400 of 1000. Without a file list the totals serve for every phase.
    const bool counted = chosen && listed->phase != 0;
    const std::uint64_t size = counted ? chosen->size : listed->total_bytes;
    const std::uint64_t done = counted ? chosen->done : listed->progress;
    // Filled by position: downloaded, known, size. The check for a torrent no longer listed and
    // the busy branch of live_state read these values later.
    last = {done, true, size};
    snapshot.size = size;
    snapshot.downloaded = done;
    snapshot.status = status_of(listed->phase);
    snapshot.error_text = listed->error;
    return snapshot;
}

std::shared_ptr<TorrentTransfer> TorrentTransfer::start(TorrentControl& control, torrent::ListedKeys listed,
                                                        Start start, MarkFiles mark) {
    std::shared_ptr<TorrentTransfer> transfer(new TorrentTransfer());
    transfer->handles_ = control.handles();
    transfer->runtime_ = transfer->handles_->executor;
    transfer->key_ = start.row_torrent.hash;
    transfer->address_ = start.address;
    transfer->folder_ = start.row_torrent.folder;
    transfer->keep_sharing_ = start.keep_sharing;
    transfer->mark_ = std::move(mark);
    transfer->cells_ = std::make_shared<TorrentCells>();
    // The cells are filled before the task is spawned, since a runtime thread may begin reading
    // them at once. The values go by position: download on, download rate, upload on, upload rate;
    // a row without an upload limit gives off and 0.
    transfer->cells_->limits = {start.download_on, start.download_rate, start.row_torrent.upload_limit.has_value(),
                                start.row_torrent.upload_limit.value_or(0)};
    transfer->cells_->piece_order = piece_order_of(start.row_torrent);
    TorrentStart task{start.row_torrent.hash, start.row_torrent.folder, start.row_torrent.files,
                      control.torrents_folder(), start.destination, start.address.text(),
                      start.check_folder};
    // The task gets the cells and handles as shared pointers and not the transfer itself, so it
    // can run on after the row has dropped its transfer.
    asio::co_spawn(transfer->runtime_,
                   start_task(transfer->handles_, std::move(listed), std::move(task), transfer->cells_),
                   asio::detached);
    return transfer;
}

torrent::SharedSession TorrentTransfer::session() const {
    const std::scoped_lock lock(cells_->state_lock);
    const auto* running = std::get_if<TorrentRunning>(&cells_->state);
    return running ? running->session : nullptr;
}

std::optional<torrent::TorrentView> TorrentTransfer::details() const {
    const auto running = session();
    if (!running) return std::nullopt;
    torrent::TorrentTable& table = torrent::session_table(*running);
    // Watched from its first look on, so the statistics thread keeps its
    // peers and pieces.
    auto extra = torrent::torrent_details(table, key_);
    const auto entry = torrent::torrent_entry(table, key_);
    if (!entry) return std::nullopt;
    std::optional<torrent::TorrentFiles> files;
    {
        // The list is copied and the lock released before the view is built, so a task storing the
        // list does not wait for that work.
        const std::scoped_lock lock(cells_->files_lock);
        files = cells_->files;
    }
    return torrent_view_of(details_from(entry->snapshot, files, entry->selected, std::move(extra)));
}

void TorrentTransfer::apply_limits() const {
    const auto running = session();
    if (!running) return;
    // Posts may run out of order on the runtime's threads: each hands over
    // the cells' latest values (see TorrentCells).
    asio::post(runtime_, [running, key = key_, cells = cells_] {
        const std::scoped_lock handing(cells->hand_over);
        OwnLimits limits;
        {
            const std::scoped_lock lock(cells->limits_lock);
            limits = cells->limits;
        }
        (void)torrent::set_torrent_limits(*running, key, limits.download_on, limits.download, limits.upload_on,
                                          limits.upload);
    });
}

void TorrentTransfer::set_piece_order(std::uint8_t order) {
    {
        // The cell is set even when no session runs yet: the start task shares it, and a later
        // hand-over reads it. The lock ends before session() takes the state lock, so the two are
        // not held together.
        const std::scoped_lock lock(cells_->order_lock);
        cells_->piece_order = order;
    }
    const auto running = session();
    if (!running) return;
    asio::post(runtime_, [running, key = key_, cells = cells_] {
        const std::scoped_lock handing(cells->hand_over);
        std::uint8_t latest = 2;
        {
            const std::scoped_lock lock(cells->order_lock);
            latest = cells->piece_order;
        }
        (void)torrent::set_torrent_mode(*running, key, latest);
    });
}

void TorrentTransfer::set_upload_limit(std::optional<std::uint64_t> rate) {
    {
        const std::scoped_lock lock(cells_->limits_lock);
        cells_->limits.upload_on = rate.has_value();
        cells_->limits.upload = rate.value_or(0);
    }
    apply_limits();
}

void TorrentTransfer::set_speed_limit(bool on, std::uint64_t rate) {
    {
        const std::scoped_lock lock(cells_->limits_lock);
        cells_->limits.download_on = on;
        cells_->limits.download = rate;
    }
    apply_limits();
}

std::pair<bool, std::uint64_t> TorrentTransfer::speed_limit() const {
    const std::scoped_lock lock(cells_->limits_lock);
    return {cells_->limits.download_on, cells_->limits.download};
}

// The false keeps the downloaded files: only the session lets go of the torrent.
void TorrentTransfer::forget(const torrent::SharedSession& session) const {
    asio::co_spawn(runtime_, torrent::forget_torrent(session, key_, false), asio::detached);
}

void TorrentTransfer::raise_highest(std::uint8_t phase, const torrent::SharedSession& session) {
    // Phase 3 and above must not raise the mark: a stored 3 would keep a later 1 or 2 from marking
    // anything.
    if (phase != 1 && phase != 2) return;
    std::uint8_t seen = highest_.load();
    while (seen < phase) {
        // A failed exchange reloads seen, and the loop ends once another caller has stored this
        // phase or a higher one, so each rise marks once. Phases 0, 1, 1, 2, 1 mark at the first 1
        // and at the 2; a torrent first seen at 2 marks only then.
        if (highest_.compare_exchange_weak(seen, phase)) {
            if (mark_) mark_(session, key_, folder_);
            return;
        }
    }
}

engine::DownloadSnapshot TorrentTransfer::live_state() {
    const auto running = session();
    // The order of the branches decides what the row shows: a stop outranks an action in flight,
    // which outranks a missing session. All three return before last_ and counts_ are updated, so
    // those keep what the last full pass wrote.
    if (stopped_.load()) {
        engine::DownloadSnapshot snapshot = empty_snapshot(address_);
        snapshot.status = DownloadStatus::Stopped;
        if (running) {
            if (const auto listed = torrent::torrent_snapshot(torrent::session_table(*running), key_)) {
                snapshot.size = listed->total_bytes;
                snapshot.downloaded = listed->progress;
            }
        }
        return snapshot;
    }
    bool busy = false;
    {
        const std::scoped_lock lock(handles_->flight_lock);
        busy = handles_->in_flight.contains(key_);
    }
    if (busy) {
        engine::DownloadSnapshot snapshot = empty_snapshot(address_);
        snapshot.status = DownloadStatus::Verifying;
        const std::scoped_lock lock(last_lock_);
        if (last_.known) snapshot.size = last_.size;
        snapshot.downloaded = last_.downloaded;
        return snapshot;
    }
    if (!running) {
        engine::DownloadSnapshot snapshot = empty_snapshot(address_);
        const std::scoped_lock lock(cells_->state_lock);
        // While the start task is still waiting, the snapshot goes out with its default status and
        // no error.
        if (const auto* failed = std::get_if<TorrentFailed>(&cells_->state)) {
            snapshot.status = DownloadStatus::Failed;
            snapshot.error_text = failed->error;
        }
        return snapshot;
    }
    const auto entry = torrent::torrent_entry(torrent::session_table(*running), key_);
    const auto listed = entry ? std::optional(entry->snapshot) : std::nullopt;
    std::optional<ChosenBytes> chosen;
    if (entry) {
        const std::scoped_lock lock(cells_->files_lock);
        chosen = chosen_bytes(cells_->files, entry->selected, entry->snapshot.file_progress);
    }
    engine::DownloadSnapshot snapshot;
    {
        const std::scoped_lock lock(last_lock_);
        snapshot = listed_snapshot(address_, listed, chosen, last_);
        counts_ = listed ? TorrentCounts{.peers = listed->live_peers,
                                         .upload_speed = listed->upload_speed,
                                         .check_stalled = listed->stalled,
                                         .received = listed->received_bytes,
                                         .no_peer_source = std::nullopt}
                         : TorrentCounts{};
        const std::string link = address_.text();
        const bool peerless = listed && torrent::has_no_peer_source(*listed) && torrent::magnet_peers(link).empty();
        const auto now = std::chrono::steady_clock::now();
        // One frame with a peer source clears the start time, so the wait must pass unbroken: the
        // first peerless frame sets the time, and later ones only measure against it.
        if (!peerless) peerless_since_.reset();
        if (peerless && !peerless_since_) peerless_since_ = now;
        if (peerless_since_ && now - *peerless_since_ >= torrent::peerless_wait) {
            // Trackers its address names that the engine holds none of were refused.
            counts_.no_peer_source = torrent::PeerSearch{.trackers_refused = !torrent::magnet_trackers(link).empty(),
                                                         .dht_on = torrent::dht_running(*running)};
        }
    }
    // A file the engine could not write ends the row in Error, naming it.
    if (snapshot.status != DownloadStatus::Complete) {
        if (auto failed = torrent::torrent_file_error(*running, key_)) {
            snapshot.status = DownloadStatus::Failed;
            snapshot.error_text = std::move(failed);
        }
    }
    if (listed) raise_highest(listed->phase, running);
    if (snapshot.status == DownloadStatus::Complete && listed && !keep_sharing_) forget(running);
    return snapshot;
}

TorrentCounts TorrentTransfer::counts() const {
    const std::scoped_lock lock(last_lock_);
    return counts_;
}

bool TorrentTransfer::looking_up() const {
    const std::scoped_lock lock(cells_->listing_lock);
    return cells_->looking_up;
}

std::optional<torrent::TorrentInfo> TorrentTransfer::take_listing() {
    const std::scoped_lock lock(cells_->listing_lock);
    // The exchange empties the cell under the lock, so a listing is handed out once; moving from
    // the optional alone would leave it still holding a value.
    return std::exchange(cells_->listing, std::nullopt);
}

void TorrentTransfer::stop() {
    // The flag is set before anything else, so live_state reports Stopped from then on, even while
    // the pause has yet to run or no session exists.
    stopped_.store(true);
    cells_->lookup_stop->stop();
    const auto running = session();
    if (!running) return;
    const auto listed = torrent::torrent_snapshot(torrent::session_table(*running), key_);
    // A complete torrent is forgotten instead of paused, also on a row that keeps sharing.
    if (listed && listed->phase == 2) {
        forget(running);
        return;
    }
    asio::co_spawn(runtime_, torrent::pause_torrent(running, key_), asio::detached);
}

}  // namespace harvel::app
