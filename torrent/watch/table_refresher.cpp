/*
 * Fills a shared table once on the caller's thread, then loops on a second thread: copy the
 * table's state under its lock, compute without the lock, merge under it again, sleep. The loop is
 * steered through the table, by its condition variable and its stop and wake flags. Stopping
 * therefore needs the stop flag set before the join.
 */
#include "torrent/watch/table_refresher.h"

#include <pthread.h>

#include <algorithm>
#include <exception>
#include <system_error>

#include "logging/logger.h"

namespace harvel::torrent {
namespace {

auto log() { return logging::logger("qrv_torrent::watch"); }

struct Pass {
    std::vector<std::string> watched;
    EntryMap current;
    std::uint64_t sequence = 0;
};

// Locked: drops keys not asked for again, copies the rest and the sequence.
Pass begin_pass(TorrentTable& table, const RefresherOptions& options) {
    const auto now = options.now();
    // The limit itself is out: with 2000 ms, a key asked for 1999 ms ago stays and one asked for
    // 2000 ms ago goes.
    std::erase_if(table.watched, [&](const auto& key) { return now - key.second >= options.watch_for; });
    Pass pass;
    pass.sequence = table.sequence;
    pass.current = table.entries;
    for (const auto& [key, asked] : table.watched) pass.watched.push_back(key);
    return pass;
}

void refresh_loop(TorrentTable& table, const EntryComputation& compute, const RefresherOptions& options) {
    pthread_setname_np(pthread_self(), "torrent stats");
    bool warned = false;
    int stretch = 1;
    std::unique_lock held(table.mutex);
    for (;;) {
        if (table.stop) return;
        Pass pass = begin_pass(table, options);
        held.unlock();
        std::optional<EntryMap> fresh;
        try {
            fresh = compute(pass.watched, std::move(pass.current));
        } catch (const std::exception& error) {
            // The last table stays: never half a table.
            if (!warned) log()->warn("torrents: can't read their numbers: {}", error.what());
            warned = true;
        }
        const bool quiet = fresh && pass.watched.empty() && options.last_pass_quiet();
        // With a quiet_stretch of 8 and 200 ms, quiet passes wait 400, 800, 1600 and again 1600
        // ms. A failed pass or a watched key puts the factor back to 1.
        stretch = quiet ? std::min(stretch * 2, std::max(options.quiet_stretch, 1)) : 1;
        held.lock();
        if (fresh) merge_refresh_locked(table, pass.sequence, std::move(*fresh));
        if (table.stop) return;
        const auto interval = table.interval.count() > 0 ? table.interval : options.interval;
        const auto until = std::chrono::steady_clock::now() + interval * stretch;
        // A wake raised while compute ran unlocked is still set here, so the wait returns at once
        // and the next pass follows.
        table.changed.wait_until(held, until, [&] { return table.stop || table.wake; });
        if (table.wake) stretch = 1;
        table.wake = false;
    }
}

}  // namespace

TorrentStats::TorrentStats(std::shared_ptr<TorrentTable> table, std::jthread thread)
    : table_(std::move(table)), thread_(std::move(thread)) {}

TorrentStats::~TorrentStats() {
    // A moved-from object has no table and nothing to stop.
    if (!table_) return;
    stop_refresher(*table_);
    if (thread_.joinable()) thread_.join();
}

std::optional<TorrentStats> start_torrent_stats_thread(std::shared_ptr<TorrentTable> table,
                                                       EntryComputation compute, RefresherOptions options) {
    try {
        // When this throws, the table stays as it was and the thread is started all the same.
        EntryMap first = compute({}, {});
        const std::scoped_lock held(table->mutex);
        merge_refresh_locked(*table, table->sequence, std::move(first));
    } catch (const std::exception& error) {
        log()->warn("torrents: can't read their numbers: {}", error.what());
    }
    try {
        // The body takes its own share of the table, so the table outlives the loop and can still
        // be moved below.
        std::jthread thread = options.spawn([table, compute = std::move(compute), options] {
            refresh_loop(*table, compute, options);
        });
        return TorrentStats(std::move(table), std::move(thread));
    } catch (const std::system_error& error) {
        log()->warn("torrents: can't start the thread that reads their numbers: {}", error.what());
        return std::nullopt;
    }
}

}  // namespace harvel::torrent
