#pragma once
// The running session's parts, made on the blocking pool: the engine's
// session with its kept torrents, the limits, the statistics thread.

#include <expected>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "torrent/session/engine_start.h"
#include "torrent/watch/table_refresher.h"
#include "torrent/watch/torrent_table.h"

namespace harvel::torrent {

struct TorrentSession {
    std::filesystem::path torrents_folder;
    std::filesystem::path folder;  // torrents_folder / "session"
    StartedEngine engine;
    std::shared_ptr<TorrentTable> stats = std::make_shared<TorrentTable>();
    std::optional<TorrentStats> stats_reader;  // none when its thread could not start
    bool proxied = false;
    ~TorrentSession();
};

std::expected<SharedSession, std::string> make_torrent_session(const SessionConfig& config, const ListedKeys& listed,
                                                               RatePair download, RatePair upload);

// Ends the statistics thread, saves the DHT state and ends the engine's
// session; the last reference does it when nobody called it before.
void stop_torrent_session(TorrentSession& session);

}  // namespace harvel::torrent
