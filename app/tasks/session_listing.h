#pragma once
// A torrent listed by the torrent session without being added, as both
// look-ups (the add-torrent window's and the one for torrents that come
// without a window) end: the session started if it is not running, then
// the torrent's files within a time limit.

#include <asio/awaitable.hpp>

#include <chrono>
#include <expected>
#include <memory>
#include <string>

#include "torrent/metainfo/torrent_info.h"
#include "torrent/session/torrent_ops.h"
#include "torrent/session/torrent_session.h"

namespace harvel::app {

// The files, or the sentence the user reads.
asio::awaitable<std::expected<torrent::TorrentInfo, std::string>> list_in_session(
    std::shared_ptr<torrent::SessionHandles> handles, torrent::ListedKeys listed, torrent::TorrentSource source,
    std::chrono::milliseconds limit, std::shared_ptr<torrent::MagnetLookup> progress = nullptr,
    std::shared_ptr<torrent::LookupStop> stop = nullptr);

}  // namespace harvel::app
