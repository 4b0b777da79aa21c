// A session killed with SIGKILL part way through a download: the restart
// resumes from the last saved resume data without checking everything
// again, no kill leaves an unreadable file, and a damaged resume file
// falls back to the metainfo and a check of what is on disk. The probe
// program is the session; the seeder is throttled so the kills land
// mid-download. No engine header here.

#include <signal.h>

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <thread>

#include "testing/child_process.h"
#include "testing/temp_folder.h"
#include "torrent/tests/fixture_rig.h"
#include "testing/torrent_swarm.h"
#include "torrent/session/engine_calls.h"
#include "torrent/session/session_files.h"

namespace harvel::torrent {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr std::uint64_t payload_bytes = 48ull << 20;
constexpr std::uint32_t piece_bytes = 256u << 10;
constexpr int pieces = static_cast<int>(payload_bytes / piece_bytes);

class Probe {
public:
    Probe(const fs::path& root, const fs::path& torrent, const std::string& peer, int run)
        : log_(root / ("probe-" + std::to_string(run) + ".log")) {
        auto child = testing::ChildProcess::spawn({HARVEL_TORRENT_PROBE, (root / "torrents").string(),
                                                   (root / "downloads").string(), torrent.string(), peer, "500"},
                                                  log_);
        EXPECT_TRUE(child) << (child ? "" : child.error());
        if (child) process_.emplace(std::move(*child));
    }
    // The number after the last line that starts with `word`, once there
    // is one that meets `condition` (the limit passed: none).
    std::optional<int> wait_for(const std::string& word, std::chrono::milliseconds limit,
                                const std::function<bool(int)>& condition = [](int) { return true; }) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < deadline) {
            std::optional<int> last;
            std::ifstream in(log_);
            for (std::string line; std::getline(in, line);) {
                if (line.starts_with(word + " ")) last = std::stoi(line.substr(word.size() + 1));
                if (line == word) last = 0;
            }
            if (last && condition(*last)) return last;
            if (process_ && !process_->running()) return std::nullopt;
            std::this_thread::sleep_for(20ms);
        }
        return std::nullopt;
    }
    void kill() { process_->kill(); }
    std::optional<int> exit_code() { return process_->wait_for_exit(10s); }
    std::string log() const { return testing::read_file(log_); }

private:
    fs::path log_;
    std::optional<testing::ChildProcess> process_;
};

using rig::sha256_of_file;

TEST(KillResume, ASessionKilledPartWayResumesFromItsLastSaveAndEndsByteExact) {
    const testing::TempFolder root;
    const testing::TempFolder payload;
    const auto key = testing::make_swarm_torrent(payload.path(), "big.bin", {payload_bytes}, piece_bytes);
    ASSERT_TRUE(key) << key.error();
    const fs::path torrent = payload.path() / "big.bin.torrent";
    testing::SwarmPlan plan;
    plan.seeders.push_back({"127.10.0.1", torrent, payload.path(), 8u << 20, false});
    // A seeder of its own for each session that must download: a seeder
    // that served the killed one keeps its record of that session's
    // listening port and turns the restart, on the same port, away for a
    // minute.
    std::unique_ptr<testing::TorrentSwarm> swarm;
    std::string peer;
    const auto new_seeder = [&] {
        swarm.reset();
        auto started = testing::TorrentSwarm::start(plan);
        ASSERT_TRUE(started) << started.error();
        swarm = std::move(*started);
        peer = swarm->seeders().at(0);
    };
    new_seeder();
    const fs::path resume = kept_resume_path(root.path() / "torrents" / "session", *key);
    int run = 0;

    {
        Probe probe(root.path(), torrent, peer, run++);
        ASSERT_TRUE(probe.wait_for("have", 60s, [](int have) { return have >= pieces * 2 / 5; })) << probe.log();
        probe.kill();
    }
    const auto saved = saved_piece_count(resume);
    ASSERT_TRUE(saved);
    EXPECT_GT(*saved, 0);
    {
        Probe probe(root.path(), torrent, peer, run++);
        EXPECT_EQ(probe.wait_for("saved", 5s), *saved);
        const auto began = std::chrono::steady_clock::now();
        const auto restored = probe.wait_for("restored", 10s);
        ASSERT_TRUE(restored) << probe.log();
        EXPECT_LT(std::chrono::steady_clock::now() - began, 2s);
        EXPECT_GE(*restored, *saved);  // not checked from nothing
        probe.kill();
    }

    // Kills at any moment leave the old files or the new ones, never torn ones.
    std::mt19937 random(7);
    for (int i = 0; i < 20; ++i) {
        Probe probe(root.path(), torrent, peer, run++);
        std::this_thread::sleep_for(std::chrono::milliseconds(std::uniform_int_distribution<int>(50, 700)(random)));
        probe.kill();
        if (fs::exists(resume)) {
            EXPECT_TRUE(saved_piece_count(resume)) << "kill " << i;
        }
        const fs::path records = root.path() / "torrents" / "session" / "session.json";
        if (fs::exists(records)) {
            EXPECT_FALSE(nlohmann::json::parse(testing::read_file(records), nullptr, false).is_discarded()) << "kill " << i;
        }
    }

    new_seeder();
    {
        Probe probe(root.path(), torrent, peer, run++);
        ASSERT_TRUE(probe.wait_for("finished", 120s)) << probe.log();
        EXPECT_EQ(probe.exit_code(), 0);
    }
    EXPECT_EQ(sha256_of_file(root.path() / "downloads" / "big.bin"), sha256_of_file(payload.path() / "big.bin"));

    // A damaged resume file: the torrent comes back from its metainfo, and
    // the check finds the data on disk with no seeder left.
    swarm->stop();
    testing::write_file(resume, testing::read_file(resume).substr(0, 20));
    Probe probe(root.path(), torrent, peer, run++);
    ASSERT_TRUE(probe.wait_for("finished", 60s)) << probe.log();
}

}  // namespace
}  // namespace harvel::torrent
