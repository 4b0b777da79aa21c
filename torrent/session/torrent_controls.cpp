// Pause, resume and a second look at a torrent of the session, engine
// side. A torrent whose data is still being checked can't be paused yet:
// the engine's stop-when-ready flag pauses it as the check ends (and at
// once when the check ended as the flag was set), so nothing polls.

#include <libtorrent/alert_types.hpp>
#include <libtorrent/announce_entry.hpp>
#include <libtorrent/torrent_info.hpp>
#include <libtorrent/torrent_status.hpp>

#include <mutex>

#include "torrent/metainfo/metainfo.h"
#include "torrent/session/torrent_key.h"
#include "torrent/trackers/tracker_lists.h"

namespace harvel::torrent {
namespace {

bool is_checking(lt::torrent_status::state_t state) {
    return state == lt::torrent_status::checking_files || state == lt::torrent_status::checking_resume_data;
}

// A torrent that is paused but auto-managed is only queued, and the engine may start it by itself.
// Only a pause without that flag lasts.
bool held_paused(lt::torrent_flags_t flags) {
    return (flags & lt::torrent_flags::paused) && !(flags & lt::torrent_flags::auto_managed);
}

EngineState state_of(const lt::torrent_status& status) {
    // The error is looked at first, so a torrent that is both failed and paused reads as Failed.
    if (status.errc) return EngineState::Failed;
    if (is_checking(status.state)) {
        const bool stays = (status.flags & lt::torrent_flags::stop_when_ready) || held_paused(status.flags);
        return stays ? EngineState::CheckingThenPaused : EngineState::Checking;
    }
    // The paused flag alone gives Paused; paused together with auto_managed gives Live.
    return held_paused(status.flags) ? EngineState::Paused : EngineState::Live;
}

void refresh(TorrentSession& session, const std::string& key) {
    if (session.engine.session) refresh_torrent(*session.stats, *session.engine.session, *session.stall, key);
}

void resume_now(const lt::torrent_handle& handle) {
    // Left auto-managed, the torrent could be paused again by the engine's queue.
    handle.unset_flags(lt::torrent_flags::auto_managed);
    handle.resume();
}

// Under the set's lock: the engine pauses the torrent as its check ends.
void defer_pause_locked(TorrentSession& session, const lt::torrent_handle& handle, const std::string& key) {
    session.pending_pauses.keys.insert(key);
    // The queue must not start the torrent again once the check's end has paused it.
    handle.unset_flags(lt::torrent_flags::auto_managed);
    handle.set_flags(lt::torrent_flags::stop_when_ready);
}

}  // namespace

// On the strand: a check's end takes its key out of the pending pauses;
// one that failed leaves the torrent unpaused.
bool pending_pause_alert(TorrentSession& session, const lt::alert& alert) {
    const bool checked = lt::alert_cast<lt::torrent_checked_alert>(&alert) != nullptr;
    const auto* failed = lt::alert_cast<lt::torrent_error_alert>(&alert);
    if (!checked && !failed) return false;
    // Both alert types let through above derive from torrent_alert, which makes this cast valid.
    const auto& handle = static_cast<const lt::torrent_alert&>(alert).handle;
    const std::string key = key_of(handle.info_hashes());
    const std::scoped_lock lock(session.pending_pauses.lock);
    // The flag is taken back only when the key was in the set, so a failed check leaves other
    // torrents' flags alone. Left set, it would pause the torrent after some later check.
    if (session.pending_pauses.keys.erase(key) && failed) handle.unset_flags(lt::torrent_flags::stop_when_ready);
    return false;
}

std::expected<EngineState, TorrentError> engine_state(TorrentSession& session, const std::string& key) {
    const auto handle = torrent_by_key(session, key);
    if (!handle) return std::unexpected(not_in_list);
    // The flags and fields that state_of reads come with every status, so no costlier extras are
    // asked for.
    return state_of(handle->status({}));
}

std::optional<TorrentError> pause_in_engine(TorrentSession& session, const std::string& key) {
    const auto handle = torrent_by_key(session, key);
    if (!handle) return not_in_list;
    {
        const std::scoped_lock lock(session.pending_pauses.lock);
        // Counted even when the torrent is already paused, so that a resume still waiting for a
        // check learns that a pause was asked after it began. The lock keeps the count, the state
        // and the pause together.
        ++session.pending_pauses.asked[key];
        switch (state_of(handle->status({}))) {
            case EngineState::Paused: break;
            case EngineState::Checking:
            // Asking twice is harmless: the set keeps one key and the flag is simply set again.
            case EngineState::CheckingThenPaused: defer_pause_locked(session, *handle, key); break;
            case EngineState::Live:
            case EngineState::Failed:
                handle->unset_flags(lt::torrent_flags::auto_managed);
                handle->pause();
                break;
        }
    }
    refresh(session, key);
    return std::nullopt;
}

bool pause_pending(TorrentSession& session, const std::string& key) {
    const std::scoped_lock lock(session.pending_pauses.lock);
    return session.pending_pauses.keys.contains(key);
}

// Starts a resume and reports whether the caller must wait. With await_check set, a check is still
// running and checked is called when it ends; the caller then passes pauses_asked to
// finish_resume. An unknown key returns before anything is registered.
std::expected<ResumeStart, TorrentError> begin_resume(TorrentSession& session, const std::string& key,
                                                      std::chrono::steady_clock::time_point now,
                                                      std::function<void()> checked) {
    const auto handle = torrent_by_key(session, key);
    if (!handle) return std::unexpected(not_in_list);
    // Heard before the state is read, so a check that ends in between is not missed.
    const lt::info_hash_t hashes = handle->info_hashes();
    // The alert handler and this function may both end the wait, and call_once lets only the first
    // through. A once_flag can't be copied, so the copies of fire share one through the pointer.
    struct Once {
        std::once_flag flag;
        std::function<void()> call;
    };
    auto once = std::make_shared<Once>();
    once->call = std::move(checked);
    auto fire = [once] { std::call_once(once->flag, [&] { once->call(); }); };
    const auto waiter = session.alerts->add([hashes, fire](const lt::alert& alert) {
        // alert_cast matches exact alert types only, so the base class needs a dynamic_cast.
        const auto* torrent = dynamic_cast<const lt::torrent_alert*>(&alert);
        if (!torrent || torrent->handle.info_hashes() != hashes) return false;
        // Errors and removal count as well, since after either of them the awaited check would
        // never report its end.
        const bool ended = lt::alert_cast<lt::torrent_checked_alert>(&alert) ||
                           lt::alert_cast<lt::torrent_error_alert>(&alert) ||
                           lt::alert_cast<lt::torrent_removed_alert>(&alert);
        if (ended) fire();
        return ended;
    });
    ResumeStart start;
    bool stalled = false;
    lt::torrent_status status;
    {
        const std::scoped_lock lock(session.pending_pauses.lock);
        // A torrent that was never paused gets an entry of 0 here, which finish_resume compares
        // like any other count.
        start.pauses_asked = session.pending_pauses.asked[key];
        status = handle->status({});
        if (state_of(status) == EngineState::CheckingThenPaused) {
            const auto wanted = static_cast<std::uint64_t>(std::max<std::int64_t>(status.total_wanted, 0));
            // Turns parts per million into bytes: 2,000,000,000 wanted at 250,000 ppm is
            // 500,000,000. A negative total is raised to 0 first, because as unsigned it would
            // become huge.
            const auto progress = wanted * static_cast<std::uint64_t>(std::clamp(status.progress_ppm, 0, 1'000'000)) / 1'000'000;
            stalled = session.stall->stalled(key, progress, now);
        }
        // The key and the flag go under the same lock, withdrawing the deferred pause before the
        // check can end and apply it. The status above was read first, so it still shows that a
        // pause was due.
        session.pending_pauses.keys.erase(key);
        handle->unset_flags(lt::torrent_flags::stop_when_ready);
    }
    // A torrent stopped by a file it could not write tries again, writing.
    // Its stop was asked as the error came and may not show in the state
    // read above: it is resumed whatever that says.
    const bool file_failed = torrent_file_error(session, key).has_value();
    if (file_failed) {
        clear_torrent_file_error(session, key);
        // In upload mode the engine requests no pieces, so a resume alone would not continue the
        // download.
        handle->unset_flags(lt::torrent_flags::upload_mode);
    }
    const EngineState state = state_of(status);
    // The engine checks no paused torrent: its check waits for this resume.
    const bool check_held = is_checking(status.state) && held_paused(status.flags);
    // These cases have nothing to wait for: a check the stall timer reports as stuck is resumed at
    // once, and a held check starts only through this resume.
    if (file_failed || stalled || check_held || state == EngineState::Paused) {
        resume_now(*handle);
    } else if (state == EngineState::Checking || state == EngineState::CheckingThenPaused) {
        start.await_check = true;
        // The check may have ended since the first reading. The wait then finishes here, and if
        // the alert was already heard, call_once makes this second call do nothing.
        if (!is_checking(handle->status({}).state)) {
            session.alerts->remove(waiter);
            fire();
        }
    } else {
        session.alerts->remove(waiter);
    }
    refresh(session, key);
    return start;
}

std::optional<TorrentError> finish_resume(TorrentSession& session, const std::string& key, std::uint64_t pauses_asked) {
    const auto handle = torrent_by_key(session, key);
    if (!handle) return not_in_list;
    {
        const std::scoped_lock lock(session.pending_pauses.lock);
        // Resumes only if no pause came during the wait: when begin_resume saw 2 and a later pause
        // made it 3, the torrent stays paused. The state is read again because the check's end may
        // have left it running.
        if (session.pending_pauses.asked[key] == pauses_asked && state_of(handle->status({})) == EngineState::Paused) {
            resume_now(*handle);
        }
    }
    refresh(session, key);
    return std::nullopt;
}

std::optional<TorrentError> relist_in_engine(TorrentSession& session, const std::string& key, std::string_view bytes,
                                             bool recheck, const HostNames& refused) {
    if (auto unreadable = check_torrent_bytes(bytes)) return unreadable;
    const auto handle = torrent_by_key(session, key);
    if (!handle) return not_in_list;
    // When stripping gives no result, the bytes are used as they came.
    const std::string filtered =
        strip_unusable_trackers(bytes, session.proxied, refused).value_or(std::string(bytes));
    const auto info = read_torrent_info(filtered);
    if (!info) return info.error();
    // Without this test another torrent's metainfo and trackers would be stored under this key.
    if (info->info_hash != key) return engine_error("the .torrent bytes are of another torrent (" + info->info_hash + ")");
    if (recheck) {
        const std::scoped_lock lock(session.pending_pauses.lock);
        // Read before force_recheck, after which the torrent would show as checking and its pause
        // could be missed.
        const EngineState state = state_of(handle->status({}));
        handle->force_recheck();
        // The engine checks no paused torrent: it runs for the check and
        // pauses itself again as the check ends.
        if (state == EngineState::Paused || state == EngineState::CheckingThenPaused) {
            // The stop flag is set before the resume, so the torrent has no moment to run on past
            // its check.
            defer_pause_locked(session, *handle, key);
            handle->resume();
        }
    } else {
        const std::vector<std::string> trackers = torrent_trackers(filtered);
        std::vector<lt::announce_entry> entries;
        for (std::size_t i = 0; i < trackers.size(); ++i) {
            lt::announce_entry entry(trackers[i]);
            // Each tracker gets a tier of its own, which keeps the list's order. Tiers have 8
            // bits: without the limit, index 256 would wrap to 0 and join the first tracker.
            entry.tier = static_cast<std::uint8_t>(std::min<std::size_t>(i, 255));
            entries.push_back(std::move(entry));
        }
        handle->replace_trackers(entries);
        // The path is filled in only when asked for. add replaces the whole record, so the folder
        // has to be passed along to be kept.
        const std::string folder = handle->status(lt::torrent_handle::query_save_path).save_path;
        // The engine already has the new trackers by now, so a failure here concerns the kept copy
        // only.
        if (!session.records->add(key, filtered, trackers, folder)) {
            return engine_error("can't keep the torrent's new trackers in " + session.folder.string());
        }
    }
    refresh(session, key);
    return std::nullopt;
}

std::optional<TorrentError> reannounce_in_engine(TorrentSession& session, const std::string& key) {
    const auto handle = torrent_by_key(session, key);
    if (!handle) return not_in_list;
    const lt::torrent_status status = handle->status({});
    // Only a live torrent announces; a pause would tell every tracker "stopped".
    if (state_of(status) != EngineState::Live) return std::nullopt;
    // No delay, every tracker (-1), and the trackers' minimum interval is ignored.
    handle->force_reannounce(0, -1, lt::torrent_handle::ignore_min_interval);
    handle->force_dht_announce();
    refresh(session, key);
    return std::nullopt;
}

// No list means all files, while an empty list means none. The result tells whether every chosen
// file is already complete.
std::expected<bool, TorrentError> choose_files_in_engine(TorrentSession& session, const std::string& key,
                                                         const std::optional<std::vector<std::uint64_t>>& files) {
    const auto handle = torrent_by_key(session, key);
    if (!handle) return std::unexpected(not_in_list);
    const auto info = handle->torrent_file();
    // A torrent added without its metadata has no file list until that has arrived.
    if (!info) return std::unexpected(engine_error("the torrent is still initialising"));
    const auto count = static_cast<std::size_t>(info->num_files());
    std::vector<lt::download_priority_t> priorities(count, files ? lt::dont_download : lt::default_priority);
    for (const std::uint64_t index : files.value_or(std::vector<std::uint64_t>{})) {
        // Indexes are checked before the engine is told anything, so one bad index leaves the old
        // choice in force. With 3 files, a list of 1 gives skip, normal, skip.
        if (index >= count) return std::unexpected(engine_error("there is no file " + std::to_string(index) + " in this torrent"));
        priorities[static_cast<std::size_t>(index)] = lt::default_priority;
    }
    handle->prioritize_files(priorities);
    refresh(session, key);
    // The choice is applied on the engine's thread: the finished state is
    // read from the pieces the chosen files need.
    const lt::torrent_status status = handle->status(lt::torrent_handle::query_pieces);
    const lt::file_storage& storage = info->files();
    for (lt::file_index_t index : storage.file_range()) {
        // Pad files and empty files have no data to wait for, and an empty one would make the last
        // offset below -1.
        if (priorities[static_cast<std::size_t>(static_cast<int>(index))] == lt::dont_download || storage.pad_file_at(index) ||
            storage.file_size(index) == 0) {
            continue;
        }
        // The pieces holding the first and the last byte bound the file. With 16,384-byte pieces,
        // a 30,000-byte file at offset 20,000 ends at byte 49,999, so pieces 1 to 3 are tested.
        const lt::peer_request first = storage.map_file(index, 0, 1);
        const lt::peer_request last = storage.map_file(index, storage.file_size(index) - 1, 1);
        for (lt::piece_index_t piece = first.piece; piece <= last.piece; ++piece) {
            if (!status.pieces.get_bit(piece)) return false;
        }
    }
    // Also reached when no file was chosen, as the loop then skips them all.
    return true;
}

}  // namespace harvel::torrent
