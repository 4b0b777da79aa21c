/*
 * Turns calls from the window thread into tasks and posts on the runtime, which share one set of
 * session handles. The slot has its own async lock, only ever tried here; separate mutexes guard
 * the settings and limits, the keys in flight and the events. Actions and renames mark their key
 * before their task is spawned, and results come back through take_events or a reply slot. The
 * counters and the last applied limits belong to the controller alone and take no lock.
 */
#include "app/torrents/torrent_control.h"

#include <asio/co_spawn.hpp>
#include <asio/detached.hpp>
#include <asio/post.hpp>
#include <asio/use_future.hpp>

#include <future>
#include <utility>

#include "app/torrents/torrent_action.h"
#include "app/torrents/torrent_tasks.h"
#include "logging/logger.h"
#include "torrent/session/engine_calls.h"
#include "torrent/session/torrent_ops.h"

namespace harvel::app {
namespace fs = std::filesystem;

namespace {

// The handles outlive the controller while the stop runs.
asio::awaitable<void> stop_held_session(std::shared_ptr<torrent::SessionHandles> handles) {
    co_await torrent::stop_torrent_session(*handles);
}

// The slot stays held until the old session has stopped: one started
// meanwhile would listen on its port and write its records beside it.
asio::awaitable<void> stop_holding_slot(std::shared_ptr<torrent::SessionHandles> handles,
                                        [[maybe_unused]] engine::AsyncMutex::Guard guard,
                                        torrent::SharedSession taken) {
    co_await torrent::stop_taken_session(std::move(taken));
    (void)handles;  // outlives the guard, whose lock it holds
}

}  // namespace

TorrentControl::TorrentControl(const asio::any_io_executor& runtime, std::optional<fs::path> torrents_folder)
    : handles_(std::make_shared<torrent::SessionHandles>(runtime)), torrents_folder_(std::move(torrents_folder)) {
    if (torrents_folder_) {
        torrent::SessionConfig config;
        config.folder = *torrents_folder_;
        // No lock is needed yet, as the handles have not been given to any task.
        handles_->wanted = config;
    }
}

torrent::SharedSession TorrentControl::session() {
    const auto guard = handles_->slot_lock.try_lock();
    if (!guard) return nullptr;
    // The caller gets its own share of the session, so the object stays alive even if the slot is
    // emptied right after the guard is let go.
    return handles_->slot;
}

void TorrentControl::set_wanted_config(std::optional<torrent::SessionConfig> wanted) {
    const std::scoped_lock lock(handles_->lock);
    handles_->wanted = std::move(wanted);
}

void TorrentControl::set_upload_limit(bool on, std::uint64_t rate) { set_limit(upload_, on, rate, false); }

void TorrentControl::set_download_limit(bool on, std::uint64_t rate) { set_limit(download_, on, rate, true); }

// Handed over when the pair or the session changed: the frame tick sets both
// every frame, and reading the engine's settings waits for its thread, so
// the hand-over runs on the runtime.
void TorrentControl::set_limit(AppliedLimit& applied, bool on, std::uint64_t rate, bool download) {
    {
        // Stored before the session is looked at, so the latest pair is kept even when there is
        // nothing to hand it to.
        const std::scoped_lock lock(handles_->lock);
        (download ? handles_->download : handles_->upload) = {on, rate};
    }
    const auto running = session();
    if (!running) return;
    // Only a weak pointer is remembered, so this never keeps a stopped session alive. Once that
    // session is gone the lock gives null, which cannot equal the running one, and a new session
    // is given the limit even if the pair is unchanged.
    if (applied.session.lock() == running && applied.on == on && applied.rate == rate) return;
    applied = {running, on, rate};
    // Two posts may run out of order on the runtime's threads: each hands
    // over the latest pair, one at a time, so the last one stored holds.
    // The window thread never takes the hand-over lock, which is held
    // while the engine's thread answers.
    asio::post(handles_->executor, [running, handles = handles_, hand_over = limit_hand_over_, download] {
        // Say 100 and then 200 are set and the second post runs first: it hands over 200, and the
        // first, reading the stored pair only now, hands over 200 again instead of the stale 100.
        const std::scoped_lock handing(*hand_over);
        torrent::RatePair latest;
        {
            // Held just for the copy, because the window thread takes this same lock each time it
            // sets a limit.
            const std::scoped_lock lock(handles->lock);
            latest = download ? handles->download : handles->upload;
        }
        if (download) {
            torrent::set_session_download_limit(*running, latest.on, latest.rate);
        } else {
            torrent::set_session_upload_limit(*running, latest.on, latest.rate);
        }
    });
}

std::vector<torrent::TorrentEvent> TorrentControl::take_events() {
    const std::scoped_lock lock(handles_->events_lock);
    // The swap leaves an empty list behind, so each event is given out once and the lock is not
    // held while the caller works through them.
    return std::exchange(handles_->events, {});
}

bool TorrentControl::is_busy(const std::string& key) const {
    const std::scoped_lock lock(handles_->flight_lock);
    return handles_->in_flight.contains(key);
}

// With `stop_idle` on, nothing here checks for idleness: the caller has judged that.
void TorrentControl::stop_if_idle(bool stop_idle) {
    if (!stop_idle) {
        if (!session()) return;
        // This lock ends with the block, before stop_taken, which takes it again for itself.
        const std::scoped_lock lock(handles_->lock);
        if (handles_->started == handles_->wanted) return;
    }
    stop_taken();
}

void TorrentControl::drop_session() { stop_taken(); }

// Empties the slot at once and leaves the slow stop to a task. The guard moves into that task, so
// until the stop is over session() gives null and another stop request returns early.
void TorrentControl::stop_taken() {
    auto guard = handles_->slot_lock.try_lock();
    if (!guard) return;  // a task holds the slot: asked again later
    torrent::SharedSession taken = std::move(handles_->slot);
    handles_->slot.reset();
    // Nothing was running: the guard is released on return and the slot is free again.
    if (!taken) return;
    {
        const std::scoped_lock lock(handles_->lock);
        // No settings count as started once the session has left the slot.
        handles_->started.reset();
    }
    asio::co_spawn(handles_->executor, stop_holding_slot(handles_, std::move(*guard), std::move(taken)),
                   asio::detached);
}

void TorrentControl::apply_keep_sharing(torrent::ListedKeys listed, std::vector<std::string> keys, bool on) {
    if (keys.empty()) return;
    if (!on && !session()) return;  // nothing runs that could forget them
    asio::co_spawn(handles_->executor, keep_sharing_task(handles_, std::move(listed), std::move(keys), on),
                   asio::detached);
}

std::function<void()> TorrentControl::forgetting(TorrentRemoval removal) const {
    // The closure holds copies and the shared handles, never the controller itself, so it can run
    // on another thread or after the controller is gone. The removal is copied on each call, since
    // a std::function may be called more than once.
    return [handles = handles_, folder = torrents_folder_, removal = std::move(removal)] {
        asio::co_spawn(handles->executor, forget_task(handles, removal, folder), asio::detached);
    };
}

void TorrentControl::stop_session(std::chrono::milliseconds limit) {
    // The runtime's threads must still be running, or the wait below can only time out.
    auto stopping = asio::co_spawn(handles_->executor, stop_held_session(handles_), asio::use_future);
    // After a timeout the stop goes on in the background: the task holds its own share of the
    // handles, and dropping this future does not wait for it.
    if (stopping.wait_for(limit) != std::future_status::ready) {
        logging::logger("qrv_torrent")->warn("the torrent session did not stop within {} ms", limit.count());
    }
}

void TorrentControl::run_action(torrent::ListedKeys listed, const model::TorrentSpec& row_torrent, torrent::TorrentAction action) {
    {
        const std::scoped_lock lock(handles_->flight_lock);
        // Marked here and not in the task, so is_busy is true as soon as this returns. The
        // insert's result is not looked at, which is why the caller has to ask first; action_task
        // takes the key out again.
        handles_->in_flight.insert(row_torrent.hash);
    }
    asio::co_spawn(handles_->executor, action_task(handles_, std::move(listed), row_torrent, std::move(action), torrents_folder_),
                   asio::detached);
}

std::optional<PlannedRename> TorrentControl::relist(torrent::ListedKeys listed, const model::TorrentSpec& row_torrent,
                                                   fs::path source, PlannedRename plan, bool is_folder, bool keep_sharing,
                                                   std::shared_ptr<ResultSlot<TorrentRenamed>> reply) {
    {
        const std::scoped_lock lock(handles_->flight_lock);
        // The check and the mark are one step under the lock. A key already in flight gives the
        // plan back whole, as nothing has been moved from it yet; an empty result means that the
        // task was started.
        if (!handles_->in_flight.insert(row_torrent.hash).second) return plan;
    }
    TorrentRename rename{row_torrent,     std::move(source), std::move(plan), is_folder, keep_sharing, torrents_folder_,
                         rename_step, std::move(reply)};
    asio::co_spawn(handles_->executor, rename_task(handles_, std::move(listed), std::move(rename)), asio::detached);
    return std::nullopt;
}

void TorrentControl::let_go(const std::string& key) {
    auto running = session();
    if (!running) return;
    asio::co_spawn(handles_->executor, torrent::forget_torrent(std::move(running), key, false), asio::detached);
}

void TorrentControl::pause(const std::string& key) {
    auto running = session();
    if (!running) return;
    asio::co_spawn(handles_->executor, torrent::pause_torrent(std::move(running), key), asio::detached);
}

void TorrentControl::set_own_limits(std::vector<OwnLimit> limits) {
    if (limits.empty()) return;
    auto running = session();
    if (!running) return;
    asio::post(handles_->executor, [running = std::move(running), limits = std::move(limits)] {
        for (const OwnLimit& limit : limits) {
            // A missing upload limit is handed over as off with rate 0 instead of being skipped,
            // so that a limit set earlier does not linger.
            torrent::set_torrent_limits(*running, limit.key, false, 0, limit.upload.has_value(), limit.upload.value_or(0));
        }
    });
}

void TorrentControl::keep_counter(const std::string& key) {
    // A key without a counter gets none: an entry made here would hold 0 and no longer count as
    // new in counter_increase.
    if (const auto stored = counters_.find(key); stored != counters_.end()) stored->second.pass = counter_pass_;
}

void TorrentControl::forget_unseen_counters() {
    // Has to come after the pass's counter_increase and keep_counter calls: keys they did not
    // touch still carry an older pass number and go. Raising the number then makes those that are
    // left unseen until they are touched again.
    std::erase_if(counters_, [&](const auto& counter) { return counter.second.pass != counter_pass_; });
    ++counter_pass_;
}

std::uint64_t TorrentControl::counter_increase(const std::string& key, std::uint64_t value) {
    const auto [stored, added] = counters_.try_emplace(key);
    Counter& counter = stored->second;
    // A new key counts in full. With 100 stored, a value of 150 gives 50, while 30 means that the
    // counter began again from zero and gives 30; a plain subtraction would wrap around.
    const std::uint64_t increase = added || value < counter.value ? value : value - counter.value;
    counter = {value, counter_pass_};
    return increase;
}

}  // namespace harvel::app
