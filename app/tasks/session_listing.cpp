/*
 * Gets a torrent's file list in two awaited steps, the session first and the listing second, and
 * gives either failure back as text.
 */
#include "app/tasks/session_listing.h"

#include <utility>

#include "app/errors/error_sentences.h"

namespace harvel::app {

asio::awaitable<std::expected<torrent::TorrentInfo, std::string>> list_in_session(
    std::shared_ptr<torrent::SessionHandles> handles, torrent::ListedKeys listed, torrent::TorrentSource source,
    std::chrono::milliseconds limit, std::shared_ptr<torrent::MagnetLookup> progress,
    std::shared_ptr<torrent::LookupStop> stop) {
    auto starting = torrent::start_torrent_session(*handles, std::move(listed));
    auto session = co_await std::move(starting);
    // A start failure is already text and passes through as it is; a listing failure is a typed
    // error and has to be worded first.
    if (!session) co_return std::unexpected(std::move(session.error()));
    // Named first: g++ 12 frees a temporary awaited in place twice.
    auto listing = torrent::list_torrent(limit, std::move(*session), std::move(source), std::move(progress), stop);
    auto answer = co_await std::move(listing);
    if (!answer) co_return std::unexpected(errors::torrent_error_text(answer.error()));
    co_return std::move(*answer);
}

}  // namespace harvel::app
