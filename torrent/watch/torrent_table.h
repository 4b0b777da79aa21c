#pragma once
// The table of every torrent's shown state, one per torrent session. The
// window reads it with one lock and a copy and never waits for the engine:
// the refresher builds new entries unlocked and swaps them in. A store an
// operation makes for one torrent always wins over a refresh that began
// before it. Lock order: this mutex is never held while the stall timer or
// the engine is asked.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "torrent/watch/torrent_numbers.h"

namespace harvel::torrent {

struct TorrentTable {
    using Clock = std::chrono::steady_clock;

    std::mutex mutex;
    std::condition_variable changed;
    // Under `mutex`:
    EntryMap entries;
    std::unordered_map<std::string, std::uint64_t> stored;  // key → the sequence its store got
    std::unordered_map<std::string, Clock::time_point> watched;
    std::uint64_t sequence = 0;
    // Grows whenever an entry is added, replaced or removed: a reader that
    // saw this generation holds every entry as it stands.
    std::uint64_t generation = 0;
    std::chrono::milliseconds interval{0};  // between passes; 0: the refresher's own
    bool wake = false;
    bool stop = false;
};

std::optional<TorrentSnapshot> torrent_snapshot(TorrentTable& table, const std::string& key);
// The whole entry, shared read-only; none when the table has no such torrent.
SharedEntry torrent_entry(TorrentTable& table, const std::string& key);
std::uint64_t table_generation(TorrentTable& table);
// Watches the key, then copies its details (empty while it has none).
TorrentDetails torrent_details(TorrentTable& table, const std::string& key,
                               TorrentTable::Clock::time_point now = TorrentTable::Clock::now());
std::shared_ptr<const EngineTorrent> torrent_handle(TorrentTable& table, const std::string& key);
// A key watched for the first time wakes the refresher at once.
void watch_torrent(TorrentTable& table, const std::string& key,
                   TorrentTable::Clock::time_point now = TorrentTable::Clock::now());
void stop_refresher(TorrentTable& table);
// The time between passes from now on (0: the refresher's own); a change
// wakes a pass at once.
void set_refresh_interval(TorrentTable& table, std::chrono::milliseconds interval);

// One torrent's new entry (none removes it); a watched torrent keeps its
// details until the next refresh.
void store_entry(TorrentTable& table, const std::string& key, std::optional<TorrentEntry> entry);

// With `table.mutex` held: the refresh built from `start_sequence` takes
// the place of the entries, except where a store came after it began.
void merge_refresh_locked(TorrentTable& table, std::uint64_t start_sequence, EntryMap fresh);

}  // namespace harvel::torrent
