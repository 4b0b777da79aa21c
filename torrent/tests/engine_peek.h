#pragma once
// What the tests read and do straight on the engine, past the session's
// operations, in plain types: the engine's headers and the async
// runtime's asio can't meet in one file.

#include <atomic>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "torrent/session/session_config.h"  // TorrentSession

namespace harvel::torrent::peek {

// Whether the resume data in `path` keeps its torrent paused; none when unreadable.
std::optional<bool> saved_paused(const std::filesystem::path& path);

// The engine's own flags of a torrent.
struct Flags {
    bool paused = false;
    bool stop_when_ready = false;
    bool sequential = false;
};
Flags flags(TorrentSession& session, const std::string& key);
// Paused by the engine's own call, as something other than our operations would.
void pause_directly(TorrentSession& session, const std::string& key);
// The whole engine paused or resumed: a check stands still while it is paused.
void pause_engine(TorrentSession& session, bool paused);
// The engine's session-wide download and upload limits, 0 for none.
std::pair<int, int> session_limits(TorrentSession& session);
// The trackers the engine holds for the torrent, in its order.
std::vector<std::string> trackers(TorrentSession& session, const std::string& key);
// The web seeds the engine holds for the torrent, sorted.
std::vector<std::string> web_seeds(TorrentSession& session, const std::string& key);
// The pieces the torrent has, by index.
std::vector<bool> have_pieces(TorrentSession& session, const std::string& key);

// How often the torrent's data check begins from now on, counted from the
// engine's alerts as long as the session runs.
std::shared_ptr<std::atomic<int>> count_data_checks(TorrentSession& session, const std::string& key);
// The order the torrent's pieces pass their hash check in from now on, as
// the engine tells each one: exact, where sampling the pieces held lags.
struct FinishedPieces {
    std::mutex mutex;
    std::vector<std::size_t> order;
    std::vector<std::size_t> copy() {
        const std::lock_guard lock(mutex);
        return order;
    }
};
std::shared_ptr<FinishedPieces> record_finished_pieces(TorrentSession& session, const std::string& key);
// How many answers the torrent's trackers give from now on, counted the same way.
std::shared_ptr<std::atomic<int>> count_tracker_replies(TorrentSession& session, const std::string& key);

}  // namespace harvel::torrent::peek
