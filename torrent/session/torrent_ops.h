#pragma once
// The session operations as tasks on the async runtime call them: look a
// torrent up without managing it, add one, forget one, stop the session.

#include <asio/awaitable.hpp>

#include <chrono>
#include <expected>
#include <memory>
#include <string>

#include "torrent/session/engine_calls.h"
#include "torrent/session/torrent_session.h"

namespace harvel::torrent {

// A magnet link or .torrent bytes.
struct TorrentSource {
    std::string text;
    bool magnet = false;
};

// The file list of a magnet link from its peers (the DHT, trackers and the
// peers it names), or of .torrent bytes without meeting any; the look-up
// torrent is removed whatever the answer, and at once when the task is
// dropped.
asio::awaitable<LookupAnswer> list_torrent(std::chrono::milliseconds limit, SharedSession session,
                                           TorrentSource source, std::shared_ptr<MagnetLookup> progress = nullptr);

asio::awaitable<std::expected<std::string, TorrentError>> add_torrent_to_session(SharedSession session,
                                                                                 AddRequest request);

asio::awaitable<std::optional<TorrentError>> forget_torrent(SharedSession session, std::string key,
                                                           bool delete_files);

// Empties the slot and stops the session on the blocking pool.
asio::awaitable<void> stop_torrent_session(SessionHandles& handles);

}  // namespace harvel::torrent
