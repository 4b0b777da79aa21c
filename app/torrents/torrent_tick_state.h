#pragma once
// What the frame's torrent step keeps between its passes: the time counted
// into sharing so far, when the counters last marked the list, the data
// checks whose outcome is still to reach their rows, the file choices
// waiting for a check or an action to end, since when the session
// has had nothing to do, each torrent row's check progress (its peers
// and upload speed are kept on the row), where the torrent rows stand and
// the entries the last pass read.

#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/torrents/kept_torrent_rows.h"
#include "torrent/watch/torrent_numbers.h"

namespace harvel::app {

struct TorrentLive {
    std::optional<std::pair<std::uint64_t, std::uint64_t>> check;  // bytes checked, bytes to check
};

struct TorrentTickState {
    using Instant = std::chrono::steady_clock::time_point;
    std::optional<Instant> last_accounting;
    Instant last_counter_save{};
    // Key → whether the check's outcome is logged (a recheck) or only
    // applied (a new file choice).
    std::map<std::string, bool> pending_checks;
    // Key → whether a file choice made while an action or a data check
    // worked on the torrent added a file; handed over once both end.
    std::map<std::string, bool> held_choices;
    std::optional<Instant> idle_since;
    std::map<std::uint64_t, TorrentLive> live;  // by row id
    // Grows whenever a row's peers or upload speed changed, which the
    // list's cells show but the list file does not keep.
    std::uint64_t figures_changes = 0;
    // Every row's figures were put back to none since the session went:
    // only a session sets them again, so the rows need no further walk.
    bool figures_cleared = false;
    KeptTorrentRows rows;
    // What the last full pass read: while the session, the table's entries
    // and the list stay as they were, the next pass reads no entry again
    // and only counts the sharing time.
    struct ReadPass {
        const void* session = nullptr;
        std::uint64_t generation = 0;
        std::uint64_t list_changes = 0;
        std::uint64_t row_finds = 0;
        std::vector<torrent::SharedEntry> entries;  // one per torrent row, in the rows' order
    };
    std::optional<ReadPass> last_read;
};

}  // namespace harvel::app
