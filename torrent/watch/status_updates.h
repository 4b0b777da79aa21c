#pragma once
// The engine's changed-only status reports, carried from the alert strand
// to the thread "torrent stats": a pass asks the engine for the torrents
// whose status changed since its last ask and waits a moment for the
// answer, so an idle session of many torrents costs one small exchange a
// pass instead of a read of every torrent. A change the engine doesn't
// report this way (a new choice of files) is touched in by key.

#include <libtorrent/alert.hpp>
#include <libtorrent/torrent_status.hpp>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace harvel::torrent {

struct ChangedTorrents {
    std::vector<lt::torrent_status> statuses;  // in the order reported: a later one is newer
    std::set<std::string> touched;             // keys to read again by their handles
};

class StatusUpdates {
public:
    // Before the engine is asked: one more answer awaited.
    void expect();
    // Waits up to `limit` for every awaited answer and takes what they and
    // the touches brought. None when an answer is late, or the updates are
    // closed: the caller reads every torrent instead, and the late answers
    // are dropped when they come (what they hold is older than that read).
    std::optional<ChangedTorrents> await(std::chrono::milliseconds limit);
    // From the alert strand.
    void deliver(const std::vector<lt::torrent_status>& statuses);
    void touch(const std::string& key);
    // Ends a wait at once; every later one answers none.
    void close();

private:
    std::mutex mutex_;
    std::condition_variable arrived_;
    std::uint64_t awaited_ = 0;
    std::uint64_t dropping_ = 0;
    bool closed_ = false;
    ChangedTorrents pending_;
};

// The alert waiter: state updates delivered, a changed choice of files
// touched. Never done (false).
bool status_update_alert(StatusUpdates& updates, const lt::alert& alert);

}  // namespace harvel::torrent
