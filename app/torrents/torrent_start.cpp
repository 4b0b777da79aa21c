#include "app/torrents/torrent_start.h"

#include "app/errors/error_sentences.h"
#include "app/torrents/kept_torrents.h"
#include "engine/async/blocking_pool.h"
#include "i18n/tr.h"
#include "torrent/intake/torrent_targets.h"
#include "torrent/metainfo/metainfo.h"
#include "torrent/session/lab_peers.h"
#include "torrent/session/session_files.h"
#include "torrent/session/torrent_ops.h"

namespace harvel::app {
namespace {

void set_state(TorrentCells& cells, TorrentTaskState state) {
    const std::scoped_lock lock(cells.state_lock);
    cells.state = std::move(state);
}

std::uint8_t latest_order(TorrentCells& cells) {
    const std::scoped_lock lock(cells.order_lock);
    return cells.piece_order;
}

asio::awaitable<std::optional<std::string>> add_from_kept(const torrent::SharedSession& session, const TorrentStart& start) {
    if (!start.torrents_folder) co_return i18n::tr("no data folder");
    auto reading = [kept = kept_torrent_path(*start.torrents_folder, start.key)] { return torrent::read_whole_file(kept); };
    auto metainfo = co_await engine::run_blocking(std::move(reading));
    // Whatever the system said, the user's fix is the same.
    if (!metainfo) co_return i18n::tr("the .torrent file kept for it is gone");
    torrent::AddRequest request{std::move(*metainfo), start.folder, std::nullopt, torrent::lab_peers(), false};
    if (start.files) request.files.emplace(start.files->begin(), start.files->end());
    if (start.destination) {
        const auto info = torrent::read_torrent_info(request.metainfo);
        if (info && torrent::torrent_target_folder(*info, start.folder) != start.folder) request.root = start.destination;
    }
    const auto added = co_await torrent::add_torrent_to_session(session, std::move(request));
    if (!added) co_return errors::torrent_error_text(added.error());
    co_return std::nullopt;
}

}  // namespace

asio::awaitable<void> start_task(std::shared_ptr<torrent::SessionHandles> handles, torrent::ListedKeys listed,
                                 TorrentStart start, std::shared_ptr<TorrentCells> cells) {
    const auto session = co_await torrent::start_torrent_session(*handles, std::move(listed));
    if (!session) {
        set_state(*cells, TorrentFailed{session.error()});
        co_return;
    }
    std::optional<std::string> failed;
    if (torrent::has_torrent(**session, start.key)) {
        (void)torrent::set_torrent_mode(**session, start.key, latest_order(*cells));
        if (auto refused = co_await torrent::resume_torrent(*session, start.key)) failed = errors::torrent_error_text(*refused);
        // The lab swarm is handed to a resumed torrent too: the peers its saved
        // data names may still hold the connection of a run that was killed.
        if (!failed) torrent::connect_torrent_peers(**session, start.key, torrent::lab_peers());
    } else {
        failed = co_await add_from_kept(*session, start);
    }
    if (failed) {
        set_state(*cells, TorrentFailed{std::move(*failed)});
        co_return;
    }
    {
        auto files = torrent::torrent_files(**session, start.key);
        const std::scoped_lock files_held(cells->files_lock);
        cells->files = std::move(files);
    }
    // A setter of the row either ran before Running and is handed over
    // here, or sees Running and posts a hand-over, which waits for this one.
    const std::scoped_lock handing(cells->hand_over);
    OwnLimits limits;
    std::uint8_t order = 2;
    {
        const std::scoped_lock lock(cells->limits_lock, cells->order_lock);
        set_state(*cells, TorrentRunning{*session});
        limits = cells->limits;
        order = cells->piece_order;
    }
    (void)torrent::set_torrent_limits(**session, start.key, limits.download_on, limits.download, limits.upload_on,
                                      limits.upload);
    (void)torrent::set_torrent_mode(**session, start.key, order);
}

}  // namespace harvel::app
