/*
 * Starts a torrent hand-off as a detached task and lets its handle watch, limit and stop it. The
 * handle and the task share one state object and one cancellation signal, so the task can outlive
 * the handle. The getters copy what they need out of the state under its lock. For display, the
 * state and the running file's own snapshot are folded into a single engine snapshot that covers
 * the whole torrent.
 */
#include "debrid/remote_torrent.h"

#include <algorithm>
#include <asio/co_spawn.hpp>
#include <asio/detached.hpp>

#include "debrid/hand_off.h"
#include "engine/web/site_error.h"
#include "model/settings/debrid_account.h"

namespace harvel::debrid {

void SharedRemoteState::log(std::string text) {
    std::lock_guard lock(mutex_);
    state_.log.push_back(RemoteLogLine{std::chrono::system_clock::now(), std::move(text)});
}

RemoteTorrent::RemoteTorrent(engine::Url link, std::shared_ptr<SharedRemoteState> state,
                             engine::CancellationToken cancel)
    : link_(std::move(link)), state_(std::move(state)), cancel_(std::move(cancel)) {}

RemoteTorrent RemoteTorrent::start(const AccountRegistry& registry, HandOffRequest request,
                                   const asio::any_io_executor& runtime) {
    auto state = std::make_shared<SharedRemoteState>();
    // Filled in before the task is spawned, so transfer_id() and placed() answer with the earlier
    // run's values at once.
    state->with([&](RemoteTorrentState& s) {
        s.transfer = request.transfer;
        s.placed = request.placed;
    });
    engine::CancellationToken cancel;
    // Built from copies before the moves below hand the request, state and token to the task.
    RemoteTorrent handle(request.link, state, cancel);
    // Looked up once: the task keeps this client even when the account list changes later. Null is
    // passed on to the task.
    std::shared_ptr<ServiceClient> client = registry.client_by_account(request.account);
    if (client) {
        const std::string service(model::service_display_name(client->account().kind));
        state->with([&](RemoteTorrentState& s) { s.service = service; });
    }
    asio::co_spawn(runtime,
                   remote_torrent_task(std::move(request), std::move(state), std::move(cancel),
                                       std::move(client)),
                   asio::detached);
    return handle;
}

std::optional<std::pair<std::string, std::optional<float>>> RemoteTorrent::progress() const {
    return state_->with([](const RemoteTorrentState& s)
                            -> std::optional<std::pair<std::string, std::optional<float>>> {
        // An empty result means the service is not fetching now; a result with an empty fraction
        // means it is, but gives no figure.
        if (s.outcome != engine::DownloadStatus::Starting || !s.progress) return std::nullopt;
        return std::pair{s.service, s.progress->fraction};
    });
}

std::vector<std::filesystem::path> RemoteTorrent::files() const {
    return state_->with([](const RemoteTorrentState& s) { return s.written; });
}

std::vector<PlacedFile> RemoteTorrent::placed() const {
    return state_->with([](const RemoteTorrentState& s) { return s.placed; });
}

bool RemoteTorrent::folder_existed() const {
    return state_->with([](const RemoteTorrentState& s) { return s.folder_existed; });
}

std::optional<std::string> RemoteTorrent::transfer_id() const {
    return state_->with([](const RemoteTorrentState& s) { return s.transfer; });
}

void RemoteTorrent::set_speed_limit(std::optional<std::uint64_t> limit) const {
    state_->with([&](const RemoteTorrentState& s) {
        if (s.download) engine::Download::set_speed_limit(*s.download, limit);
    });
}

void RemoteTorrent::cancel() const {
    // The signal first, so a task waiting on it wakes while a reader holds the lock.
    cancel_.cancel();
    // The state lock is held during the call, so the task cannot swap the download handle in
    // between.
    state_->with([](const RemoteTorrentState& s) {
        if (s.download) engine::Download::cancel(*s.download);
    });
}

engine::DownloadSnapshot RemoteTorrent::snapshot() const {
    // Both parts are read under one lock. Otherwise a file that finishes between the reads could
    // be counted twice, in done_bytes and as running, or not at all.
    return state_->with([&](const RemoteTorrentState& s) {
        std::optional<engine::DownloadSnapshot> running;
        if (s.download) running = engine::Download::snapshot(*s.download);
        return remote_snapshot(s, link_, running);
    });
}

engine::DownloadSnapshot remote_snapshot(const RemoteTorrentState& state, const engine::Url& link,
                                         const std::optional<engine::DownloadSnapshot>& running) {
    // Fields not overwritten below keep the running file's values, or the defaults when none runs.
    engine::DownloadSnapshot snapshot = running.value_or(engine::DownloadSnapshot{});
    // With 300 bytes in done_bytes and 50 in the running file this gives 350.
    snapshot.downloaded = state.done_bytes + (running ? running->downloaded : 0);
    // Starting is shown as Downloading while a file runs; any other outcome wins over a running
    // file.
    snapshot.status = running && state.outcome == engine::DownloadStatus::Starting
                          ? engine::DownloadStatus::Downloading
                          : state.outcome;
    snapshot.size = state.size;
    // The running file's fraction and segments describe that file alone, so they must not stand
    // for the torrent.
    snapshot.fraction = std::nullopt;
    snapshot.segments.clear();
    if (state.size) {
        // The cursor is capped at the end: with size 1000 and 1050 bytes downloaded it is 1000,
        // while `downloaded` stays 1050.
        snapshot.segments.push_back(engine::SavedSegment{
            .start = 0, .cursor = std::min(snapshot.downloaded, *state.size), .end = *state.size});
    }
    snapshot.url = link;
    snapshot.path = state.path;
    snapshot.error_text = state.message;
    // Drops an error copied from the running file; only the hand-off's own error is reported.
    snapshot.error = std::nullopt;
    if (state.error) {
        snapshot.error = engine::DownloadError{engine::DownloadError::Site{
            engine::SiteError{engine::SiteError::Service{state.service, *state.error, {}}}}};
    }
    std::vector<engine::LogLine> lines;
    // Numbers run on across both logs, hand-off lines first, not merged by time: three of them and
    // two file lines give 1 to 5. A file line's number therefore shifts when the hand-off log
    // grows.
    std::uint64_t number = 0;
    for (const auto& line : state.log)
        lines.push_back(engine::LogLine{++number, line.at, line.text});
    if (running) {
        for (const auto& line : running->log)
            lines.push_back(engine::LogLine{++number, line.at, line.text});
    }
    snapshot.log = std::move(lines);
    return snapshot;
}

}  // namespace harvel::debrid
