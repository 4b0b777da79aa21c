#pragma once
// Which torrents a round of resume saves asks the engine about. A torrent
// whose numbers are the same as at the last round has nothing new to save
// but the engine's time counters, which a kept file leaves out anyway;
// asking each of hundreds of idle torrents every round would cost the
// engine a resume record apiece. Every tenth round asks them all, for
// what the numbers don't show (a limit, a tracker, a rename); the session's
// stop saves every torrent that changed.

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>

#include "torrent/watch/torrent_numbers.h"

namespace harvel::torrent {

class ResumeRounds {
public:
    static constexpr std::uint64_t full_round_every = 10;

    // Whether this round asks for the torrent's resume data, from its
    // numbers in the table (none: the table doesn't have it yet). A torrent
    // seen for the first time finished or paused is not asked: its finish
    // or its pause saved it.
    bool ask(const std::string& key, const std::optional<TorrentSnapshot>& numbers);
    // The round's end: keys it didn't see are forgotten.
    void end_round();

private:
    struct Seen {
        TorrentSnapshot numbers;
        std::uint64_t round = 0;
    };
    std::unordered_map<std::string, Seen> seen_;
    std::uint64_t round_ = 0;
};

}  // namespace harvel::torrent
