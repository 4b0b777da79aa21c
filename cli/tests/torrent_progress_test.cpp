// What `torrent-get` shows each second: the speed as a whole number in
// JSON, and the line that overwrites the last one.

#include "cli/torrent_progress.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace harvel::cli {
namespace {

TEST(TorrentProgress, SpeedBecomesAWholeNumberWithinRange) {
    constexpr auto top = std::numeric_limits<std::uint64_t>::max();
    const struct {
        double speed;
        std::uint64_t whole;
    } cases[] = {
        {0.0, 0},
        {1536.9, 1536},
        {-5.0, 0},
        {std::nan(""), 0},
        {-std::numeric_limits<double>::infinity(), 0},
        {18446744073709549568.0, 18446744073709549568ull},  // the largest double below 2^64
        {18446744073709551616.0, top},
        {std::numeric_limits<double>::infinity(), top},
    };
    for (const auto& c : cases) EXPECT_EQ(whole_speed(c.speed), c.whole) << c.speed;
}

TEST(TorrentProgress, LineAndEventCarryTheSnapshot) {
    torrent::TorrentSnapshot snapshot;
    snapshot.phase = 1;
    snapshot.have_bytes = 1024;
    snapshot.total_bytes = 4096;
    snapshot.download_speed = 2047.0;
    snapshot.live_peers = 2;
    snapshot.known_peers = 5;
    EXPECT_EQ(torrent_progress_line(snapshot), "\rDownloading 1024 / 4096  2 KB/s  peers 2/5      ");
    EXPECT_EQ(torrent_progress_event(snapshot).dump(),
              R"({"downloaded":1024,"event":"progress","peers":2,"peers_seen":5,"phase":"Downloading",)"
              R"("size":4096,"speed":2047})");
}

TEST(TorrentProgress, EveryPhaseHasItsWord) {
    const char* words[] = {"Checking", "Downloading", "Finished", "Paused", "Error"};
    for (std::uint8_t phase = 0; phase < 5; ++phase) EXPECT_EQ(torrent_phase_word(phase), words[phase]);
}

}  // namespace
}  // namespace harvel::cli
