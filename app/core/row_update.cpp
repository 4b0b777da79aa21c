/*
 * Each call of refresh_item_row takes a snapshot of the row's run and copies it into the row in a
 * fixed order: transfer id and placed files, server, sizes, destination, speed, log, then the
 * ending. The speed samples and the log position live in the RowRun that attach_run creates, so
 * they start afresh with a new run. While the run goes on the row keeps its job. Once the run has
 * ended, the final status is set, what it left or wrote is recorded, and the job is dropped. A row
 * without a run is left untouched.
 */
#include "app/core/row_update.h"

#include <algorithm>
#include <cstdint>
#include <tuple>

#include "app/core/row_run.h"
#include "app/core/gallery_transfer.h"
#include "app/core/row_texts.h"
#include "app/torrents/torrent_transfer.h"
#include "app/core/video_transfer.h"
#include "app/errors/error_sentences.h"
#include "model/categories/category_tables.h"
#include "model/download_log.h"
#include "model/rows/row_operations.h"

namespace harvel::app {
namespace {

using engine::DownloadStatus;

// The speed is sampled no more often than this.
constexpr double sample_seconds = 0.5;
// The two weights add up to 1, so a steady rate stays as it is. With a shown speed of 1000 and a
// new rate of 500, the result is 600 + 200 = 800.
constexpr double speed_keep = 0.6;
constexpr double speed_take = 0.4;

// True once no more bytes are expected: either the status is past downloading, or the whole size
// has arrived and no connection is still at work. sample_speed then shows zero at once instead of
// letting the average fade.
bool transfer_settled(const engine::DownloadSnapshot& snapshot, std::uint64_t downloaded) {
    switch (snapshot.status) {
    case DownloadStatus::Verifying:
    case DownloadStatus::Merging:
    case DownloadStatus::Finishing:
        return true;
    case DownloadStatus::Downloading: {
        // An unknown or zero size can't prove that everything arrived, so such a download counts
        // as still moving.
        if (!snapshot.size || *snapshot.size == 0 || downloaded < *snapshot.size) return false;
        // With an empty connection list the loop finds nothing open, and the byte count alone
        // decides.
        for (const auto& connection : snapshot.connections) {
            if (!connection.state.is<engine::ConnectionState::Done>() &&
                !connection.state.is<engine::ConnectionState::Failed>() &&
                !connection.state.is<engine::ConnectionState::Limited>()) {
                return false;
            }
        }
        return true;
    }
    default:
        return false;
    }
}

void sample_speed(RowRun& run, const engine::DownloadSnapshot& snapshot, std::uint64_t downloaded,
                  std::chrono::steady_clock::time_point now, bool torrent, bool recounts) {
    // A torrent's speed is always sampled, its received payload counted:
    // its peers may send while its files are checked.
    if (!torrent && transfer_settled(snapshot, downloaded)) {
        // Zero also restarts the average: the next measured rate is taken whole rather than
        // blended.
        run.speed = 0;
        run.sampled_at = now;
        run.sampled_bytes = downloaded;
        return;
    }
    const double elapsed = std::chrono::duration<double>(now - run.sampled_at).count();
    // Returning without touching the sample lets the interval grow over several frames until it is
    // long enough. It also keeps the division below away from zero.
    if (elapsed < sample_seconds) return;
    // Bytes up to what the row held when the run started are not counted as speed. With 1000 held,
    // a recount climbing from 0 to 400 gives 1000 against 1000, a rate of 0; going on from 400 to
    // 1200 counts 200.
    const std::uint64_t counted = recounts ? std::max(downloaded, run.held_at_start) : downloaded;
    const std::uint64_t before = recounts ? std::max(run.sampled_bytes, run.held_at_start) : run.sampled_bytes;
    // The counts are unsigned, so a count that fell must give 0 here; a plain subtraction would
    // wrap to a huge rate.
    const double rate = static_cast<double>(counted > before ? counted - before : 0) / elapsed;
    run.speed = run.speed == 0 ? rate : speed_keep * run.speed + speed_take * rate;
    run.sampled_at = now;
    run.sampled_bytes = downloaded;
}

void copy_log(RowRun& run, model::Item& item, const engine::DownloadSnapshot& snapshot) {
    for (const auto& line : snapshot.log) {
        // A snapshot may repeat lines already copied in an earlier frame. The highest number
        // copied so far filters them out, which relies on the lines coming in rising order.
        if (line.number <= run.last_log_number) continue;
        run.last_log_number = line.number;
        const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(line.at.time_since_epoch()).count();
        model::push_log(item.log, seconds < 0 ? 0 : seconds, line.text);
    }
}

// The first path reported settles the name, so both flags are cleared even when the path equals
// the row's own. The old name_from_url is read before that, because it decides whether the
// category follows the new name.
void follow_destination(model::Item& item, const std::filesystem::path& path) {
    const bool name_from_url = item.name_from_url;
    item.name_from_url = false;
    item.number_at_start = false;
    if (path == item.dest) return;
    item.dest = path;
    if (!path.filename().empty()) item.file_name = path.filename().string();
    if (name_from_url) item.category = model::category_for_file_name(item.file_name);
}

// The service's id for the transfer, kept in the row once it gave one, so
// that a later run follows the same transfer. True when it was copied now.
bool keep_transfer_id(model::Item& item, const debrid::RemoteTorrent& remote) {
    // An id already in the row is never overwritten, and true is returned only in the frame that
    // stored one, which makes the caller report a change.
    if (!item.remote || item.remote->transfer) return false;
    item.remote->transfer = remote.transfer_id();
    return item.remote->transfer.has_value();
}

// The files the hand-off saved under numbered names, kept in the row as
// soon as they are named. True when the record changed now.
bool keep_placed_files(model::Item& item, const debrid::RemoteTorrent& remote) {
    if (!item.remote) return false;
    std::vector<model::PlacedFile> placed = remote.placed();
    if (placed == item.remote->placed) return false;
    item.remote->placed = std::move(placed);
    return true;
}

// What the finished hand-off or gallery job wrote, for a removal with its
// files.
void take_written_files(model::Item& item, const RowRun& run) {
    if (const auto* remote = std::get_if<debrid::RemoteTorrent>(&run.transfer)) {
        if (remote->folder_existed()) item.preexisting_folder = true;
        model::add_written_files(item, remote->files());
    } else if (const auto* gallery = std::get_if<std::shared_ptr<GalleryTransfer>>(&run.transfer)) {
        model::add_written_files(item, (*gallery)->job.files());
    }
}

// A video row notes the media address the job fetches, once.
bool note_media_address(RowRun& run, model::Item& item, const engine::DownloadSnapshot& snapshot) {
    // As long as the snapshot still gives the row's own address there is nothing to note, and the
    // check is made again next frame.
    if (!item.video || run.address_noted || snapshot.url == item.url) return false;
    item.file_url = snapshot.url;
    run.address_noted = true;
    return true;
}

// What the ended job left: the parts it names in the row's video record,
// and on completion the notes of its subtitle results, logged.
void take_video_end(model::Item& item, VideoTransfer& video) {
    // The row's final status must be set before this is called, since the subtitle notes are
    // logged only for a complete row. The parts are recorded for any ending and replace the
    // earlier list.
    const tools::VideoStatus status = video_status(video);
    if (item.video) {
        std::vector<std::filesystem::path> parts = status.leftovers.value_or(std::vector<std::filesystem::path>{});
        parts.insert(parts.end(), status.sidecars.begin(), status.sidecars.end());
        item.video->parts = std::move(parts);
    }
    if (item.status != model::Status::Complete) return;
    for (std::string& note : subtitle_notes(video.page_row.url, status.subtitles)) item.log_line(std::move(note));
}

}  // namespace

model::Seen seen_of(const engine::ServerSnapshot& server) {
    model::Seen::Measurement measurement;
    if (server.rtt) {
        // A negative time is raised to 0 before it is split into unsigned seconds and nanoseconds:
        // 1,250,000,000 ns becomes 1 s and 250,000,000 ns.
        const std::int64_t ns = std::max<std::int64_t>(server.rtt->count(), 0);
        measurement.rtt = model::Seen::Duration{static_cast<std::uint64_t>(ns / 1'000'000'000),
                                                static_cast<std::uint32_t>(ns % 1'000'000'000)};
    }
    if (server.cdn) measurement.cdn = *server.cdn;
    measurement.proxied = server.proxied;
    measurement.address = server.address;
    return model::Seen::from_measurement(measurement);
}

void attach_run(model::Item& item, Transfer transfer, std::chrono::steady_clock::time_point now) {
    auto run = std::make_shared<RowRun>();
    run->transfer = std::move(transfer);
    run->sampled_at = now;
    // Bytes from earlier runs form the baseline, so a resumed download doesn't show them as a
    // burst of speed.
    run->sampled_bytes = item.downloaded;
    run->held_at_start = item.downloaded;
    item.job = model::ItemJob{run, now, item.downloaded};
    item.ended_error_kind.reset();
}

RowChange refresh_item_row(model::Item& item, std::chrono::steady_clock::time_point now) {
    RowRun* run = row_run(item);
    if (!run) return {};
    engine::DownloadSnapshot snapshot = update_item_live_state(*run);
    const bool torrent = std::holds_alternative<std::shared_ptr<TorrentTransfer>>(run->transfer);
    const debrid::RemoteTorrent* remote = std::get_if<debrid::RemoteTorrent>(&run->transfer);
    const bool id_kept = remote && keep_transfer_id(item, *remote);
    const bool placed_kept = remote && keep_placed_files(item, *remote);
    const bool transfer_kept = id_kept || placed_kept;
    // The tuple holds copies of the old values, while the lambda ties references to the fields.
    // Comparing the two later shows whether anything changed in between.
    const auto saved = std::make_tuple(item.status, item.error, item.size, item.file_name, item.dest);
    const auto now_fields = [&item] { return std::tie(item.status, item.error, item.size, item.file_name, item.dest); };

    if (snapshot.server) item.server = seen_of(*snapshot.server);
    const bool address_noted = note_media_address(*run, item, snapshot);
    item.downloaded = snapshot.downloaded;
    if (snapshot.size) {
        // The size is updated before the speed is sampled and the ending handled. A download that
        // completes without a known size takes its byte count as the size.
        item.size = snapshot.size;
    } else if (snapshot.status == DownloadStatus::Complete) {
        item.size = item.downloaded;
    }
    // The value 2 leaves the row's earlier answer standing.
    if (snapshot.resumable != 2) item.resumable = snapshot.resumable == 1;
    if (snapshot.path) follow_destination(item, *snapshot.path);
    const TorrentTransfer* torrent_run = torrent_transfer(item);
    // A torrent's speed is what its peers sent: a check after a restart
    // finds bytes on the disk that no one sent now.
    sample_speed(*run, snapshot, torrent_run ? torrent_run->counts().received : item.downloaded, now, torrent,
                 video_transfer(item) != nullptr);
    copy_log(*run, item, snapshot);
    if (torrent_run && !run->peerless_noted && torrent_run->counts().no_peer_source) {
        item.log_line(peerless_text(*torrent_run->counts().no_peer_source));
        run->peerless_noted = true;
    }
    // In the session now: a later start never looks at its folder again.
    const bool first_started = torrent_run && item.torrent && item.torrent->first_start && torrent_run->session();
    if (first_started) item.torrent->first_start = false;
    const DownloadStatus status = snapshot.status;
    // The error text is built here because the next statement moves the snapshot away. After that,
    // only run->live may be read.
    std::optional<std::string> error_text =
        snapshot.error ? std::optional(errors::download_error_text(*snapshot.error)) : snapshot.error_text;
    run->live = std::move(snapshot);

    if (!engine::has_ended(status)) {
        return {false, transfer_kept || address_noted || first_started || now_fields() != saved};
    }
    // Any ending that is neither complete nor failed leaves the row stopped.
    item.status = status == DownloadStatus::Complete ? model::Status::Complete
                  : status == DownloadStatus::Failed ? model::Status::Error
                                                     : model::Status::Stopped;
    item.error = std::move(error_text);
    item.ended_error_kind = run->live->error ? std::optional(run->live->error->kind()) : std::nullopt;
    if (VideoTransfer* video = video_transfer(item)) take_video_end(item, *video);
    if (item.status == model::Status::Complete) {
        if (item.size) item.downloaded = *item.size;
        item.replace_file.reset();
        take_written_files(item, *run);
    }
    // This comes last: the row's hold on its run ends here, so run and torrent_run must not be
    // used afterwards.
    item.job.reset();
    return {true, true};
}

}  // namespace harvel::app
