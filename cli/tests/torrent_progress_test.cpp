// What `torrent-get` shows each second: the speed as a whole number in
// JSON, and the line that overwrites the last one; and of a look-up.

#include "cli/torrent_progress.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace harvel::cli {
namespace {

// Fills a snapshot or a look-up's progress by hand and compares the exact console line or JSON
// text that comes back, so no torrent runs here. The speed is passed beside the snapshot, and one
// snapshot is changed step by step through the second test.
TEST(TorrentProgress, SpeedBecomesAWholeNumberWithinRange) {
    constexpr auto top = std::numeric_limits<std::uint64_t>::max();
    // NaN and values below zero give 0, a fraction is cut off (1536.9 gives 1536), and 2^64 or
    // more gives the largest uint64; a plain cast of a double outside the target's range is
    // undefined in C++.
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

TEST(TorrentProgress, LineAndEventCarryTheSnapshotAndTheLastSecondsSpeed) {
    torrent::TorrentSnapshot snapshot;
    snapshot.phase = 1;
    snapshot.have_bytes = 2097152;
    snapshot.total_bytes = 4000000;
    snapshot.download_speed = 0;  // the engine's average, which lags: not shown
    snapshot.live_peers = 2;
    snapshot.known_peers = 5;
    // 2097152 of 4000000 is 52.4288 %, and 2047 / 1024 is 1.99902, hence 1.999. The trailing
    // spaces are compared too: they cover the end of a longer line before it.
    EXPECT_EQ(torrent_progress_line(snapshot, 2047.0), "\rDownloading  52.4% 2.00 MB / 3.81 MB  1.999 KB/sec  peers 2/5      ");
    EXPECT_EQ(torrent_progress_event(snapshot, 2047.0).dump(),
              R"({"downloaded":2097152,"event":"progress","peers":2,"peers_seen":5,"phase":"Downloading",)"
              R"("size":4000000,"speed":2047})");
    snapshot.phase = 2;
    snapshot.have_bytes = snapshot.total_bytes;
    EXPECT_EQ(torrent_progress_line(snapshot, 0), "\rFinished 100.0% 3.81 MB / 3.81 MB  0.000 KB/sec  peers 2/5      ");
    // With a total of 0 there is nothing to divide by: the share is 0.0 % even when finished, and
    // a speed of -1 prints as 0.000.
    snapshot.total_bytes = snapshot.have_bytes = 0;
    EXPECT_EQ(torrent_progress_line(snapshot, -1), "\rFinished   0.0% 0 bytes / 0 bytes  0.000 KB/sec  peers 2/5      ");
}

TEST(TorrentProgress, TheLookUpShowsThePeersMet) {
    torrent::MetadataLookupProgress progress;
    progress.found_peers = 3;
    progress.connected_peers = 1;
    EXPECT_EQ(lookup_progress_line(progress), "\rGetting the file list...  peers 1/3      ");
    EXPECT_EQ(lookup_progress_event(progress).dump(), R"({"event":"looking","peers":1,"peers_seen":3})");
}

TEST(TorrentProgress, EveryPhaseHasItsWord) {
    const char* words[] = {"Checking", "Downloading", "Finished", "Paused", "Error"};
    for (std::uint8_t phase = 0; phase < 5; ++phase) EXPECT_EQ(torrent_phase_word(phase), words[phase]);
}

}  // namespace
}  // namespace harvel::cli
