#pragma once
// The table's entries read from the engine's session: every torrent's
// status in one call per pass, details for the watched ones, and one
// torrent refreshed after an operation changed it.

#include <libtorrent/session.hpp>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "torrent/watch/stall_timer.h"
#include "torrent/watch/status_updates.h"
#include "torrent/watch/torrent_table.h"

namespace harvel::torrent {

// 40 hex digits as an info hash, else the engine's decimal torrent number
// ("+" allowed, no overflow); none when the key doesn't parse or names no
// torrent of the session.
std::optional<lt::torrent_handle> find_torrent(const lt::session& session, std::string_view key);

// The files chosen by index; none when every file is.
std::optional<std::vector<std::uint32_t>> selected_files(const lt::torrent_handle& handle);
// One torrent's entry from its status now.
TorrentEntry entry_of(const lt::torrent_status& status, StallTimer& stall, const std::string& key,
                      StallTimer::Clock::time_point now, bool watched);

EntryMap build_torrent_entries(const lt::session& session, StallTimer& stall, const std::vector<std::string>& watched,
                               StallTimer::Clock::time_point now = StallTimer::Clock::now());

// What the thread "torrent stats" keeps from one pass to the next.
struct EntryPass {
    std::shared_ptr<StallTimer> stall;
    std::shared_ptr<StatusUpdates> updates;
    std::optional<StallTimer::Clock::time_point> last_recount;  // none: the next pass reads every torrent
    bool quiet = false;  // the last pass changed no entry
};

// A pass from the table's current entries: only the torrents the engine
// reports changed are read again, with the watched, touched and checking
// ones; every 30 s the session's torrents are counted against the table.
// The first pass, and one whose answer came late, reads every torrent.
EntryMap refresh_torrent_entries(lt::session& session, EntryPass& pass, const std::vector<std::string>& watched,
                                 EntryMap current, StallTimer::Clock::time_point now = StallTimer::Clock::now());

// A key that doesn't parse or names no torrent removes its entry.
void refresh_torrent(TorrentTable& table, const lt::session& session, StallTimer& stall, const std::string& key);

}  // namespace harvel::torrent
