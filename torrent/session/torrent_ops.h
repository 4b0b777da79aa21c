#pragma once
// The session operations as tasks on the async runtime call them: look a
// torrent up without managing it, add one, forget one, stop the session.

#include <asio/awaitable.hpp>

#include <chrono>
#include <expected>
#include <memory>
#include <string>

#include "torrent/session/engine_calls.h"
#include "torrent/session/lookup_stop.h"
#include "torrent/session/torrent_session.h"

namespace harvel::torrent {

// A magnet link or .torrent bytes.
struct TorrentSource {
    std::string text;
    bool magnet = false;
};

// The file list of a magnet link from its peers (the DHT, trackers and the
// peers it names), or of .torrent bytes without meeting any; the look-up
// torrent is removed whatever the answer, at once when the task is dropped
// or `stop` stops it (which answers as a timeout no one reads).
asio::awaitable<LookupAnswer> list_torrent(std::chrono::milliseconds limit, SharedSession session,
                                           TorrentSource source, std::shared_ptr<MagnetLookup> progress = nullptr,
                                           std::shared_ptr<LookupStop> stop = nullptr);

asio::awaitable<std::expected<std::string, TorrentError>> add_torrent_to_session(SharedSession session,
                                                                                 AddRequest request);

asio::awaitable<std::optional<TorrentError>> forget_torrent(SharedSession session, std::string key,
                                                           bool delete_files);

// Paused at once, or (while its data is checked) as the check ends, unless
// a resume comes first. Never waits for the check.
asio::awaitable<std::optional<TorrentError>> pause_torrent(SharedSession session, std::string key);

// A pending pause withdrawn; a check standing still for 5 s (the stall
// rule at `now`, a test seam) resumed at once, one still moving awaited
// and the torrent resumed after it when it is paused then.
asio::awaitable<std::optional<TorrentError>> resume_torrent(
    SharedSession session, std::string key,
    std::chrono::steady_clock::time_point now = std::chrono::steady_clock::now());

// Every piece checked again, or (no `recheck`) the trackers of `bytes`
// taken without touching a piece; the torrent stays in the engine.
asio::awaitable<std::optional<TorrentError>> relist_torrent(SharedSession session, std::string key, std::string bytes,
                                                           bool recheck);

// A torrent out of the engine with what it is to come back with: its
// resume data, files and paused state, its own limits and download mode.
struct TakenTorrent {
    TakenOut noted;
    std::optional<TorrentLimits> limits;
    std::optional<std::uint8_t> mode;
};
// Its files stay where they are.
asio::awaitable<std::expected<TakenTorrent, TorrentError>> take_torrent_out(SharedSession session, std::string key);

// Empties the slot and stops the session on the blocking pool.
asio::awaitable<void> stop_torrent_session(SessionHandles& handles);
// A session already taken out of the slot, stopped on the blocking pool.
asio::awaitable<void> stop_taken_session(SharedSession session);

}  // namespace harvel::torrent
