#pragma once
// The thread "torrent stats" that keeps a torrent table fresh: every
// 200 ms (less often while nothing changes, when asked to), and at once
// when a window first watches a torrent, it computes
// the entries (details for the watched ones) from the current ones
// without the lock and swaps them in. The computation is handed in: the
// engine session's `refresh_torrent_entries` in the program, a stand-in
// in the tests.

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

#include "torrent/watch/torrent_table.h"

namespace harvel::torrent {

// Handed the current entries as its own copy, to change and give back.
using EntryComputation = std::function<EntryMap(const std::vector<std::string>& watched, EntryMap current)>;

struct RefresherOptions {
    std::chrono::milliseconds interval{200};  // unless the table sets its own
    std::chrono::milliseconds watch_for{2000};  // a key not asked for again leaves the watched set
    // After a pass that changed nothing the next one waits twice as long,
    // up to this many intervals; a pass that changes something, or a wake,
    // brings the interval back. 1: always the interval.
    int quiet_stretch = 1;
    std::function<bool()> last_pass_quiet = [] { return false; };
    std::function<TorrentTable::Clock::time_point()> now = [] { return TorrentTable::Clock::now(); };
    // Starts the thread; the tests make it fail.
    std::function<std::jthread(std::function<void()>)> spawn = [](std::function<void()> body) {
        return std::jthread(std::move(body));
    };
};

// The running refresher. Dropping it stops the thread and joins it, so no
// pass runs into an engine session that is being torn down.
class TorrentStats {
public:
    TorrentStats(std::shared_ptr<TorrentTable> table, std::jthread thread);
    TorrentStats(TorrentStats&&) = default;
    TorrentStats& operator=(TorrentStats&&) = delete;
    ~TorrentStats();

private:
    std::shared_ptr<TorrentTable> table_;
    std::jthread thread_;
};

// Fills the table's first entries (no watched keys), then starts the
// thread; when it can't start, logs why and gives none (the table keeps
// its first entries).
std::optional<TorrentStats> start_torrent_stats_thread(std::shared_ptr<TorrentTable> table,
                                                       EntryComputation compute, RefresherOptions options = {});

}  // namespace harvel::torrent
