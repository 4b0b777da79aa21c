/*
 * Renames a torrent's file or folder with the torrent out of the session, then adds it back from
 * its kept .torrent if it is to go on sharing. rename_task runs the steps in order: get a session,
 * take the torrent out, rename on disk, put it back, clear the in-flight key, answer. A failed
 * step leaves its text in the outcome instead of ending the task, so the key is still cleared and
 * the reply still filled.
 */
#include "app/torrents/torrent_rename.h"

#include <asio/steady_timer.hpp>
#include <asio/this_coro.hpp>
#include <asio/use_awaitable.hpp>

#include "app/errors/error_sentences.h"
#include "app/torrents/torrent_control.h"
#include "engine/async/blocking_pool.h"
#include "i18n/tr.h"
#include "torrent/renames/rename_glue.h"
#include "torrent/session/session_files.h"
#include "torrent/session/torrent_ops.h"

namespace harvel::app {
namespace fs = std::filesystem;
namespace {

// Six tries have five pauses between them, so a busy file costs at most about 200 ms of waiting on
// top of the tries themselves.
constexpr int rename_attempts = 6;
constexpr std::chrono::milliseconds between_attempts{40};

// A taken name moves on to the next numbered one inside the step; any other
// failure (a file still busy) is tried again.
asio::awaitable<std::expected<fs::path, i18n::IoError>> rename_on_disk(TorrentRename& rename) {
    asio::steady_timer pause(co_await asio::this_coro::executor);
    // Only a placeholder: the loop runs at least once and overwrites it.
    std::expected<fs::path, i18n::IoError> renamed = std::unexpected(i18n::IoError{});
    for (int attempt = 0; attempt < rename_attempts; ++attempt) {
        if (attempt > 0) {
            pause.expires_after(between_attempts);
            co_await pause.async_wait(asio::use_awaitable);
        }
        // The claim goes to the first try alone; later tries get the same target with none. This
        // exchange is why the rename is taken by non-const reference.
        PlannedRename plan{rename.plan.target, std::exchange(rename.plan.claim, std::nullopt)};
        // The step is captured by reference, which holds because the caller's frame keeps the
        // rename alive while this is awaited. The lambda is mutable so that the plan can be moved
        // out of it.
        auto once = [&step = rename.step, source = rename.source, plan = std::move(plan), folder = rename.is_folder]() mutable {
            return step(source, std::move(plan), folder);
        };
        renamed = co_await engine::run_blocking(std::move(once));
        if (renamed || renamed.error().code == std::errc::file_exists) break;
    }
    co_return renamed;
}

// Returns nothing on success, else the error text. A root is given for a folder only; without one
// the torrent goes by the row's folder.
asio::awaitable<std::optional<std::string>> put_back(const torrent::SharedSession& session, const TorrentRename& rename,
                                                     const std::optional<torrent::TakenTorrent>& taken,
                                                     std::optional<fs::path> root) {
    if (!rename.torrents_folder) co_return i18n::tr("no data folder");
    auto reading = [kept = kept_torrent_path(*rename.torrents_folder, rename.row_torrent.hash)] {
        return torrent::read_whole_file(kept);
    };
    const auto metainfo = co_await engine::run_blocking(std::move(reading));
    if (!metainfo) co_return i18n::tr("the .torrent file kept for it is gone");
    torrent::AddRequest request{*metainfo, rename.row_torrent.folder, {}, {}, false, root, {}};
    // What was noted as the torrent left the session wins over the row. The row's file choice is
    // used only when the torrent was not in the session, and with neither the request names no
    // files.
    if (taken) {
        request.files = taken->noted.files;
        request.paused = taken->noted.paused;
        request.resume = taken->noted.resume;
    } else if (rename.row_torrent.files) {
        request.files.emplace(rename.row_torrent.files->begin(), rename.row_torrent.files->end());
    }
    const auto added = co_await torrent::add_torrent_to_session(session, std::move(request));
    if (!added) co_return errors::torrent_error_text(added.error());
    // Limits and mode are not part of the request, so they are set once the add has given a
    // torrent to set them on.
    if (taken && taken->limits) {
        const auto& limits = *taken->limits;
        (void)torrent::set_torrent_limits(*session, *added, limits.download.has_value(), limits.download.value_or(0),
                                          limits.upload.has_value(), limits.upload.value_or(0));
    }
    if (taken && taken->mode) (void)torrent::set_torrent_mode(*session, *added, *taken->mode);
    co_return std::nullopt;
}

}  // namespace

asio::awaitable<void> rename_task(std::shared_ptr<torrent::SessionHandles> handles, torrent::ListedKeys listed,
                                  TorrentRename rename) {
    TorrentRenamed outcome;
    // A reference into the rename, used until the key is erased near the end, so the rename must
    // not be moved as a whole before then.
    const std::string& key = rename.row_torrent.hash;
    torrent::SharedSession session;
    // A session is started only for a folder that goes on sharing. Otherwise one already running
    // is used, and the session may stay null.
    if (rename.keep_sharing && rename.is_folder) {
        auto started = co_await torrent::start_torrent_session(*handles, std::move(listed));
        if (started) {
            session = *started;
        } else {
            outcome.error = started.error();
        }
    } else {
        session = co_await torrent::running_torrent_session(*handles);
    }

    std::optional<torrent::TakenTorrent> taken;
    if (session && torrent::has_torrent(*session, key)) {
        auto out = co_await torrent::take_torrent_out(session, key);
        if (out) {
            taken = std::move(*out);
        } else {
            outcome.error = errors::torrent_error_text(out.error());
        }
    }

    const fs::path old_place = rename.source;
    auto renamed = co_await rename_on_disk(rename);
    std::optional<fs::path> place;
    if (renamed) {
        outcome.path = *renamed;
        if (rename.is_folder) {
            place = *renamed;
        } else if (rename.torrents_folder) {
            // The next add of a one-file torrent names its file as the user did.
            auto recording = [folder = *rename.torrents_folder, key, name = renamed->filename().string()] {
                if (const auto bytes = torrent::read_whole_file(kept_torrent_path(folder, key))) {
                    torrent::record_single_file_rename(folder / "session", key, *bytes, name);
                }
                return true;
            };
            (void)co_await engine::run_blocking(std::move(recording));
        }
    } else {
        // Replaces an error left by an earlier step, since the outcome holds one text.
        outcome.error = renamed.error().text;
        // The torrent goes back to where its files still are, but only if it was taken out here;
        // otherwise there is nothing to restore.
        if (taken) place = old_place;
    }
    if (rename.keep_sharing && session && place) {
        // A single file goes back where the torrent's own layout puts it.
        // Named before the await: g++ 12 destroys a temporary argument twice.
        std::optional<fs::path> root;
        if (rename.is_folder) root = place;
        auto putting = put_back(session, rename, taken, std::move(root));
        auto failed = co_await std::move(putting);
        // The path stays set here, so an outcome can carry both a new path and an error: renamed,
        // but not sharing again.
        if (failed) outcome.error = std::move(failed);
    }
    {
        // Erased before the reply is filled, so whoever acts on the answer no longer finds the key
        // in flight. The block frees the lock first.
        const std::scoped_lock lock(handles->flight_lock);
        handles->in_flight.erase(key);
    }
    rename.reply->fill(std::move(outcome));
}

}  // namespace harvel::app
