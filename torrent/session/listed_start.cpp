/*
 * Makes an add request from the listing, awaits the add and passes its error on, accepting only
 * the listing's own info hash as the key.
 */
#include "torrent/session/listed_start.h"

#include "torrent/session/torrent_ops.h"

namespace harvel::torrent {

// `listing` is a reference read again after the wait, so the caller must keep it alive until the
// coroutine ends.
asio::awaitable<std::expected<std::string, TorrentError>> start_torrent_from_listing(
    SharedSession session, const TorrentInfo& listing, std::filesystem::path folder,
    std::optional<std::vector<std::uint64_t>> files, std::optional<std::filesystem::path> root) {
    AddRequest request{listing.metainfo, std::move(folder), std::nullopt, listing.peers, false, std::move(root)};
    if (files) request.files = std::vector<std::size_t>(files->begin(), files->end());
    auto key = co_await add_torrent_to_session(std::move(session), std::move(request));
    if (key && *key != listing.info_hash) {
        co_return std::unexpected(
            engine_error("the session answered with another torrent (" + *key + ") for " + listing.info_hash));
    }
    co_return key;
}

}  // namespace harvel::torrent
