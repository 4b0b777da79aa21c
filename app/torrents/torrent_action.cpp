/*
 * Runs one asked action on a torrent row as a coroutine and reports how it ended. The task packs
 * its arguments into one ActionRun, picks the step by the action's type and gets back an Outcome,
 * in which a failure is already a sentence for the user. Steps that need the torrent's metainfo
 * read the kept .torrent on the blocking pool. A recheck may start a session; the others work with
 * a running one or do without.
 */
#include "app/torrents/torrent_action.h"

#include "app/errors/error_sentences.h"
#include "app/torrents/kept_torrents.h"
#include "engine/async/blocking_pool.h"
#include "i18n/tr.h"
#include "torrent/session/session_files.h"
#include "torrent/session/torrent_ops.h"
#include "torrent/torrent_error.h"
#include "torrent/trackers/tracker_lists.h"

namespace harvel::app {
namespace {

using torrent::ActionDone;
using torrent::ActionFailed;
using Outcome = std::variant<ActionDone, ActionFailed>;

// Lives in the frame of action_task, which awaits each step to its end, so the steps may hold it
// by reference across their suspensions.
struct ActionRun {
    std::shared_ptr<torrent::SessionHandles> handles;
    torrent::ListedKeys listed;
    model::TorrentSpec row_torrent;
    std::optional<std::filesystem::path> torrents_folder;
};

Outcome failed(std::string text) { return ActionFailed{std::move(text)}; }
Outcome failed(const torrent::TorrentError& error) { return ActionFailed{errors::torrent_error_text(error)}; }

// The path is worked out before the hand-over and the closure owns it, so the pool thread touches
// nothing of the run. The error is a sentence ready to show, and a read that fails for whatever
// reason gives the same one.
asio::awaitable<std::expected<std::string, std::string>> kept_bytes(const ActionRun& run) {
    if (!run.torrents_folder) co_return std::unexpected(i18n::tr("no data folder"));
    auto reading = [kept = kept_torrent_path(*run.torrents_folder, run.row_torrent.hash)] { return torrent::read_whole_file(kept); };
    auto bytes = co_await engine::run_blocking(std::move(reading));
    if (!bytes) co_return std::unexpected(i18n::tr("the .torrent file kept for it is gone"));
    co_return std::move(*bytes);
}

torrent::AddRequest add_request(const ActionRun& run, std::string metainfo,
                                const std::optional<std::vector<std::uint64_t>>& files, bool paused) {
    torrent::AddRequest request{std::move(metainfo), run.row_torrent.folder, std::nullopt, {}, paused};
    // Without a choice the request's files stay unset; an empty choice becomes a set but empty
    // list, so the two remain distinct.
    if (files) request.files.emplace(files->begin(), files->end());
    return request;
}

asio::awaitable<Outcome> recheck(ActionRun& run) {
    auto session = co_await torrent::start_torrent_session(*run.handles, run.listed);
    if (!session) co_return failed(session.error());
    auto bytes = co_await kept_bytes(run);
    if (!bytes) co_return failed(bytes.error());
    // A torrent already in the session is listed anew from its kept bytes; one that is absent
    // takes the add below.
    if (torrent::has_torrent(**session, run.row_torrent.hash)) {
        auto refused = co_await torrent::relist_torrent(*session, run.row_torrent.hash, std::move(*bytes), true);
        if (refused) co_return failed(*refused);
        co_return ActionDone{};
    }
    // Added paused: the engine's check of what is on disk is the recheck.
    auto added = co_await torrent::add_torrent_to_session(*session, add_request(run, std::move(*bytes), run.row_torrent.files, true));
    if (!added) co_return failed(added.error());
    co_return ActionDone{};
}

asio::awaitable<Outcome> reannounce(ActionRun& run) {
    const auto session = co_await torrent::running_torrent_session(*run.handles);
    // With no session, or the torrent not in it, there is nothing to announce, and that counts as
    // done, not as a failure.
    if (!session || !torrent::has_torrent(*session, run.row_torrent.hash)) co_return ActionDone{};
    if (auto refused = torrent::reannounce_in_engine(*session, run.row_torrent.hash)) co_return failed(*refused);
    co_return ActionDone{};
}

asio::awaitable<Outcome> add_trackers(ActionRun& run, const torrent::AddTrackers& asked) {
    auto bytes = co_await kept_bytes(run);
    if (!bytes) co_return failed(bytes.error());
    const auto merged = torrent::merged_tracker_list(*bytes, asked.trackers);
    if (!merged) co_return failed(torrent::TorrentError{torrent::TorrentError::Kind::NotATorrent, {}, {}});
    const std::size_t before = torrent::torrent_trackers(*bytes).size();
    const std::size_t after = torrent::torrent_trackers(*merged).size();
    // Identical bytes mean that no tracker was new: nothing is written and the running torrent is
    // left alone.
    if (*merged == *bytes) co_return ActionDone{0};
    // The closure takes its own copy of the merged bytes, as they are needed again for the
    // relisting after the save.
    auto saving = [folder = run.torrents_folder, key = run.row_torrent.hash, merged = *merged] {
        return save_kept_torrent(folder, key, merged);
    };
    const auto saved = co_await engine::run_blocking(std::move(saving));
    // The file is saved before the session is touched, so a failed save leaves the running torrent
    // with its old trackers.
    if (!saved) co_return failed(saved.error().text);
    const auto session = co_await torrent::running_torrent_session(*run.handles);
    if (session && torrent::has_torrent(*session, run.row_torrent.hash)) {
        if (auto refused = co_await torrent::relist_torrent(session, run.row_torrent.hash, *merged, false)) co_return failed(*refused);
    }
    // With 3 trackers before and 5 after, the event reports 2. The comparison keeps the unsigned
    // subtraction from wrapping should the merged list count fewer.
    co_return ActionDone{after > before ? after - before : 0};
}

asio::awaitable<Outcome> choose_files(ActionRun& run, const torrent::ChooseFiles& choice) {
    const auto session = co_await torrent::running_torrent_session(*run.handles);
    if (!session) co_return ActionDone{};  // the row's new choice is used when it starts
    if (torrent::has_torrent(*session, run.row_torrent.hash)) {
        const auto finished = torrent::choose_files_in_engine(*session, run.row_torrent.hash, choice.files);
        if (!finished) co_return failed(finished.error());
        // Without keep_paused the new choice is all that changes here; with it, the torrent is
        // either forgotten or paused.
        if (choice.keep_paused) {
            // Finished with the new choice, it has nothing to fetch: it leaves.
            std::optional<torrent::TorrentError> refused;
            if (*finished) {
                refused = co_await torrent::forget_torrent(session, run.row_torrent.hash, false);
            } else {
                refused = co_await torrent::pause_torrent(session, run.row_torrent.hash);
            }
            if (refused) co_return failed(*refused);
        }
        co_return ActionDone{};
    }
    // A session runs but lacks this torrent, so it is added with the new choice, not with the
    // files stored in the row's copy.
    auto bytes = co_await kept_bytes(run);
    if (!bytes) co_return failed(bytes.error());
    auto added = co_await torrent::add_torrent_to_session(
        session, add_request(run, std::move(*bytes), choice.files, choice.keep_paused));
    if (!added) co_return failed(added.error());
    co_return ActionDone{};
}

asio::awaitable<Outcome> carry_out(ActionRun& run, const torrent::TorrentAction& action) {
    if (std::holds_alternative<torrent::Recheck>(action)) co_return co_await recheck(run);
    if (std::holds_alternative<torrent::Reannounce>(action)) co_return co_await reannounce(run);
    if (const auto* trackers = std::get_if<torrent::AddTrackers>(&action)) co_return co_await add_trackers(run, *trackers);
    // The last alternative is taken unchecked: a new kind of action needs its own branch above, or
    // std::get throws here.
    co_return co_await choose_files(run, std::get<torrent::ChooseFiles>(action));
}

}  // namespace

// Everything is taken by value because the task is spawned detached and outlives its caller's
// arguments. The caller has already put the key in flight.
asio::awaitable<void> action_task(std::shared_ptr<torrent::SessionHandles> handles, torrent::ListedKeys listed,
                                  model::TorrentSpec row_torrent, torrent::TorrentAction action,
                                  std::optional<std::filesystem::path> torrents_folder) {
    ActionRun run{handles, std::move(listed), std::move(row_torrent), std::move(torrents_folder)};
    Outcome outcome = co_await carry_out(run, action);
    {
        // The key leaves the in-flight set before the event is queued, so whoever takes the event
        // no longer finds the row busy because of this action. The two locks are held one after
        // the other, never together.
        const std::scoped_lock lock(handles->flight_lock);
        handles->in_flight.erase(run.row_torrent.hash);
    }
    const std::scoped_lock lock(handles->events_lock);
    // The action is moved only now, since the steps hold references into it until carry_out has
    // returned.
    handles->events.push_back({run.row_torrent.hash, std::move(action), std::move(outcome)});
}

}  // namespace harvel::app
