#include "app/torrents/torrent_tasks.h"

#include <system_error>

#include "app/torrents/torrent_control.h"
#include "engine/async/blocking_pool.h"
#include "i18n/format_named.h"
#include "logging/logger.h"
#include "torrent/intake/torrent_removal.h"
#include "torrent/intake/torrent_targets.h"
#include "torrent/metainfo/metainfo.h"
#include "torrent/renames/rename_glue.h"
#include "torrent/session/session_files.h"
#include "torrent/session/torrent_ops.h"

namespace harvel::app {
namespace fs = std::filesystem;
namespace {

void delete_without_session(const fs::path& kept, const fs::path& session_folder, const TorrentRemoval& removal) {
    const auto bytes = torrent::read_whole_file(kept);
    if (!bytes) return;
    // The user's name for a one-file torrent is in the table once it is loaded.
    torrent::ensure_rename_plugin(session_folder);
    const auto info = torrent::read_torrent_info(*bytes);
    if (!info) return;
    // A torrent of several files has them in its own folder, which the row
    // names as it stands after a rename, as when the row starts again.
    std::optional<fs::path> root;
    if (!removal.destination.empty() && torrent::torrent_target_folder(*info, removal.folder) != removal.folder) {
        root = removal.destination;
    }
    for (const torrent::NotDeleted& failed : torrent::delete_torrent_files(*info, removal.folder, root)) {
        logging::logger("qrv_torrent")
            ->warn("{}", i18n::format_named("torrents: {path} could not be deleted: {error}",
                                            {{"path", failed.path.string()}, {"error", failed.error}}));
    }
}

}  // namespace

asio::awaitable<void> keep_sharing_task(std::shared_ptr<torrent::SessionHandles> handles, torrent::ListedKeys listed,
                                        std::vector<std::string> keys, bool on) {
    const auto session = co_await torrent::start_torrent_session(*handles, std::move(listed));
    if (!session) co_return;
    for (const std::string& key : keys) {
        if (on) {
            (void)co_await torrent::resume_torrent(*session, key);
        } else {
            (void)co_await torrent::forget_torrent(*session, key, false);
        }
    }
}

asio::awaitable<void> forget_task(std::shared_ptr<torrent::SessionHandles> handles, TorrentRemoval removal,
                                  std::optional<fs::path> torrents_folder) {
    // A finished torrent that does not share has left the session already:
    // its files are deleted as the engine would, as with no session.
    const torrent::SharedSession session = co_await torrent::running_torrent_session(*handles);
    const bool held = session && torrent::has_torrent(*session, removal.key);
    if (held) (void)co_await torrent::forget_torrent(session, removal.key, removal.delete_files);
    if (!torrents_folder || !torrent::is_torrent_key(removal.key)) co_return;
    auto cleanup = [kept = kept_torrent_path(*torrents_folder, removal.key), session_folder = *torrents_folder / "session",
                    offline = !held && removal.delete_files, removal] {
        if (offline) delete_without_session(kept, session_folder, removal);
        torrent::forget_torrent_renames(session_folder, removal.key);
        std::error_code ignored;
        fs::remove(kept, ignored);  // one that stays harms nothing
        return true;
    };
    (void)co_await engine::run_blocking(std::move(cleanup));
}

}  // namespace harvel::app
