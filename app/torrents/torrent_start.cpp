#include "app/torrents/torrent_start.h"

#include <algorithm>
#include <iterator>

#include "app/errors/error_sentences.h"
#include "app/torrents/kept_torrents.h"
#include "engine/async/blocking_pool.h"
#include "engine/naming/unicode_text.h"
#include "i18n/format_named.h"
#include "i18n/tr.h"
#include "model/notices/notice_list.h"
#include "torrent/intake/list_limit.h"
#include "torrent/intake/magnet_text.h"
#include "torrent/intake/torrent_targets.h"
#include "torrent/metainfo/metainfo.h"
#include "torrent/session/lab_peers.h"
#include "torrent/session/listed_start.h"
#include "torrent/session/session_files.h"
#include "torrent/session/torrent_ops.h"
#include "torrent/trackers/magnet_trackers.h"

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

// The lab swarm's peers (off-screen test runs only), then the torrent's
// own (`own`, then those its address names): the engine keeps one peer per
// address with the port added last, so that the torrent's own peer wins
// where another shares its address.
std::vector<std::string> peer_hints(const TorrentStart& start, std::vector<std::string> own = {}) {
    const auto unlisted = [](const std::vector<std::string>& list, const std::string& peer) {
        return std::ranges::find(list, peer) == list.end();
    };
    for (std::string& peer : torrent::magnet_peers(start.address)) {
        if (unlisted(own, peer)) own.push_back(std::move(peer));
    }
    std::vector<std::string> peers;
    for (std::string& peer : torrent::lab_peers()) {
        if (unlisted(own, peer) && unlisted(peers, peer)) peers.push_back(std::move(peer));
    }
    peers.insert(peers.end(), std::make_move_iterator(own.begin()), std::make_move_iterator(own.end()));
    return peers;
}

void set_looking_up(TorrentCells& cells, bool looking_up, std::optional<torrent::TorrentInfo> listing = std::nullopt) {
    const std::scoped_lock lock(cells.listing_lock);
    cells.looking_up = looking_up;
    if (listing) cells.listing = std::move(listing);
}

// A listing no one was asked about is never written into files of its
// names already in the folder (the row ends naming the first).
asio::awaitable<std::optional<std::string>> files_there(const TorrentStart& start, const torrent::TorrentInfo& info) {
    auto looking = [info, folder = start.folder] { return torrent::torrent_file_targets(info, folder); };
    const auto there = co_await engine::run_blocking(std::move(looking));
    if (there.empty()) co_return std::nullopt;
    co_return i18n::format_named(i18n::tr("{path} is already there, and the torrent would write into it"),
                                 {{"path", engine::utf8_lossy(there.front().native())}});
}

// The same, then its .torrent kept; the failure as the user reads it.
asio::awaitable<std::expected<void, std::string>> check_and_keep(const TorrentStart& start,
                                                                 const torrent::TorrentInfo& info) {
    auto checking = files_there(start, info);
    if (auto there = co_await std::move(checking)) co_return std::unexpected(std::move(*there));
    auto saving = [folder = start.torrents_folder, key = start.key, bytes = info.metainfo] {
        return save_kept_torrent(folder, key, bytes);
    };
    auto saved = co_await engine::run_blocking(std::move(saving));
    if (!saved) {
        co_return std::unexpected(
            i18n::format_named(i18n::tr("The torrent could not be saved: {error}"), {{"error", saved.error().text}}));
    }
    co_return std::expected<void, std::string>{};
}

// A magnet row's file list from its peers, checked, kept as its .torrent,
// and handed to the row; the failure as the user reads it.
asio::awaitable<std::expected<torrent::TorrentInfo, std::string>> look_up_and_keep(
    const torrent::SharedSession& session, const TorrentStart& start, std::string link, TorrentCells& cells) {
    set_looking_up(cells, true);
    auto listing = torrent::list_torrent(torrent::torrent_list_limit(), session, {std::move(link), true}, nullptr,
                                         cells.lookup_stop);
    auto answer = co_await std::move(listing);
    if (!answer) {
        set_looking_up(cells, false);
        std::string error = errors::torrent_error_text(answer.error());
        // A row stopped or removed ended its look-up itself.
        if (!cells.lookup_stop->stopped()) {
            model::push_notice(i18n::tr("Add torrent"),
                               i18n::format_named(i18n::tr("A magnet link's files could not be looked up: {error}"),
                                                  {{"error", error}}));
        }
        co_return std::unexpected(std::move(error));
    }
    auto checking = check_and_keep(start, *answer);
    if (auto kept = co_await std::move(checking); !kept) {
        set_looking_up(cells, false);
        co_return std::unexpected(std::move(kept.error()));
    }
    torrent::TorrentInfo kept = *answer;
    kept.metainfo.clear();  // the row needs its files, not its bytes
    set_looking_up(cells, false, std::move(kept));
    co_return std::move(*answer);
}

// The torrent from its kept .torrent, else (a magnet link's row) from its
// file list looked up now; none, or why it could not be added.
asio::awaitable<std::optional<TorrentFailed>> add_from_kept(const torrent::SharedSession& session,
                                                            const TorrentStart& start, TorrentCells& cells) {
    if (!start.torrents_folder) co_return TorrentFailed{i18n::tr("no data folder")};
    auto reading = [kept = kept_torrent_path(*start.torrents_folder, start.key)] { return torrent::read_whole_file(kept); };
    auto metainfo = co_await engine::run_blocking(std::move(reading));
    std::expected<torrent::TorrentInfo, std::string> listing = std::unexpected(std::string());
    if (metainfo) {
        auto read = torrent::read_torrent_info(*metainfo);
        if (!read) co_return TorrentFailed{errors::torrent_error_text(read.error())};
        if (start.check_folder) {
            auto checking = files_there(start, *read);
            if (auto there = co_await std::move(checking)) co_return TorrentFailed{std::move(*there)};
        }
        listing = std::move(*read);
    } else if (auto link = torrent::magnet_from_text(start.address)) {
        auto looking = look_up_and_keep(session, start, std::move(*link), cells);
        listing = co_await std::move(looking);
        if (!listing) co_return TorrentFailed{std::move(listing.error())};
    } else {
        // Whatever the system said, the user's fix is the same.
        co_return TorrentFailed{i18n::tr("the .torrent file kept for it is gone")};
    }
    listing->peers = peer_hints(start, std::move(listing->peers));
    // A row's destination names the torrent's folder once its file list was
    // kept; a row just looked up has only the link's name.
    std::optional<std::filesystem::path> root;
    if (metainfo && start.destination && torrent::torrent_target_folder(*listing, start.folder) != start.folder) {
        root = start.destination;
    }
    auto starting = torrent::start_torrent_from_listing(session, *listing, start.folder, start.files, std::move(root));
    const auto added = co_await std::move(starting);
    if (!added) co_return TorrentFailed{errors::torrent_error_text(added.error())};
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
    std::optional<TorrentFailed> failed;
    // A torrent its disk stopped goes out of the engine and comes back as
    // one just added, from its kept .torrent, checking what its files hold.
    // Resumed in place, it would never finish: the engine keeps the blocks
    // whose writes failed as being written and never asks for them again,
    // and hashes their pieces with those blocks missing; the failed hash
    // bans the peer that sent them (often the only one) for our disk's
    // fault, and the engine's record of the blocks each peer sent bans it
    // once more as the piece passes later.
    if (torrent::has_torrent(**session, start.key) && torrent::torrent_file_error(**session, start.key)) {
        if (auto refused = co_await torrent::forget_torrent(*session, start.key, false)) {
            failed = TorrentFailed{errors::torrent_error_text(*refused)};
        }
    }
    if (!failed && torrent::has_torrent(**session, start.key)) {
        (void)torrent::set_torrent_mode(**session, start.key, latest_order(*cells));
        if (auto refused = co_await torrent::resume_torrent(*session, start.key)) {
            failed = TorrentFailed{errors::torrent_error_text(*refused)};
        }
        // The row's peers are handed to a resumed torrent too: the peers its
        // saved data names may still hold the connection of a run that was killed.
        if (!failed) torrent::connect_torrent_peers(**session, start.key, peer_hints(start));
    } else if (!failed) {
        auto adding = add_from_kept(*session, start, *cells);
        failed = co_await std::move(adding);
    }
    if (failed) {
        set_state(*cells, std::move(*failed));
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
