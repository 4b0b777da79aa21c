// The download mode as the pieces arrive from a throttled loopback seeder:
// in order, in order with each file's ends first, and normal.

#include <gtest/gtest.h>

#include <algorithm>

#include "torrent/tests/engine_peek.h"
#include "torrent/tests/ops_rig.h"

namespace harvel::torrent {
namespace {

using namespace ops_rig;

// The order the pieces arrived in, sampled while the torrent downloads.
struct Arrivals {
    std::vector<std::vector<bool>> samples;
    std::vector<std::size_t> order;     // piece indices, first seen first
    std::vector<std::size_t> finished;  // piece indices as the engine checked them
};

Arrivals download(const std::string& name, const std::vector<std::uint64_t>& sizes, std::uint8_t mode) {
    testing::TempFolder payload;
    const auto made = testing::make_swarm_torrent(payload.path(), name, sizes);
    EXPECT_TRUE(made);
    testing::SwarmPlan plan;
    plan.seeders.push_back({"127.10.0.1", payload.path() / (name + ".torrent"), payload.path(), 256 * 1024, false});
    auto swarm = testing::TorrentSwarm::start(plan);
    EXPECT_TRUE(swarm) << (swarm ? "" : swarm.error());
    Arrivals arrivals;
    if (!made || !swarm) return arrivals;
    OpsRig rig;
    const std::string metainfo = testing::read_file(payload.path() / (name + ".torrent"));
    const auto key = rig.run(add_torrent_to_session(rig.session(), {metainfo, rig.downloads(), {}, (*swarm)->seeders(), true}));
    EXPECT_TRUE(key);
    if (!key) return arrivals;
    EXPECT_EQ(set_torrent_mode(*rig.session(), *key, mode), std::nullopt);
    const auto finished = peek::record_finished_pieces(*rig.session(), *key);
    EXPECT_EQ(rig.run(resume_torrent(rig.session(), *key)), std::nullopt);
    std::vector<bool> seen;
    const bool done = eventually([&] {
        const auto have = peek::have_pieces(*rig.session(), *key);
        seen.resize(have.size(), false);
        for (std::size_t i = 0; i < have.size(); ++i) {
            if (have[i] && !seen[i]) arrivals.order.push_back(i), seen[i] = true;
        }
        arrivals.samples.push_back(have);
        return !have.empty() && std::ranges::all_of(have, [](bool had) { return had; });
    }, 60s);
    EXPECT_TRUE(done);
    // The engine marks a piece had before its alert reaches the recorder:
    // the last piece's may come a moment after the sample that saw it.
    const std::size_t pieces = arrivals.order.size();
    EXPECT_TRUE(eventually([&] { return finished->copy().size() >= pieces; }, 30s))
        << "the engine told of " << finished->copy().size() << " checked pieces of " << pieces;
    arrivals.finished = finished->copy();
    return arrivals;
}

// The most pieces a sample held past its first missing one.
std::size_t most_past_the_gap(const Arrivals& arrivals) {
    std::size_t most = 0;
    for (const auto& sample : arrivals.samples) {
        const auto gap = std::ranges::find(sample, false);
        most = std::max(most, static_cast<std::size_t>(std::count(gap, sample.end(), true)));
    }
    return most;
}

// The most pieces a sample lacked below the farthest one it held.
std::size_t most_holes(const Arrivals& arrivals) {
    std::size_t most = 0;
    for (const auto& sample : arrivals.samples) {
        const auto farthest = std::ranges::find(sample.rbegin(), sample.rend(), true).base();
        most = std::max(most, static_cast<std::size_t>(std::count(sample.begin(), farthest, false)));
    }
    return most;
}

// One seeder serves requests in the order they came, but reads a few
// pieces at once: in order, a read it finishes late lets the next pieces
// pass (5 did on a loaded machine) and leaves one hole, so the pieces held
// are one run from the first with a hole or two (0 or 1 in trial runs,
// loaded or not); normal order holds many past the first gap (12 to 29).
TEST(DownloadMode, InOrderThePiecesHeldAreOneRunFromTheFirst) {
    const Arrivals ordered = download("ordered.bin", {32 * 16384}, 0);
    ASSERT_FALSE(ordered.order.empty());
    EXPECT_LE(most_holes(ordered), 3u);
    const Arrivals normal = download("normal.bin", {32 * 16384}, 2);
    ASSERT_FALSE(normal.order.empty());
    EXPECT_GE(most_past_the_gap(normal), 8u);
}

TEST(DownloadMode, EndsFirstBringsEveryFilesFirstAndLastPieceEarly) {
    // Three files of 200,000 bytes in pieces of 16,384: their ends lie in 0, 12, 24 and 36.
    const Arrivals ends = download("ends", {200000, 200000, 200000}, 1);
    ASSERT_EQ(ends.order.size(), 37u);
    // Counted in the order the engine checked the pieces, which no sampling
    // delays: the first requests carry the ends and the next pieces in
    // order, which the seeder's reads may finish in any order; without the
    // ends first all 33 others come before the last end.
    ASSERT_EQ(ends.finished.size(), 37u);
    const std::vector<std::size_t> file_ends{0, 12, 24, 36};
    const auto is_end = [&](std::size_t piece) { return std::ranges::find(file_ends, piece) != file_ends.end(); };
    std::size_t ends_seen = 0;
    std::size_t others_before = 0;
    for (const std::size_t piece : ends.finished) {
        if (ends_seen == file_ends.size()) break;
        if (is_end(piece)) {
            ++ends_seen;
        } else {
            ++others_before;
        }
    }
    EXPECT_LE(others_before, 8u) << ::testing::PrintToString(ends.finished);
}

}  // namespace
}  // namespace harvel::torrent
