// Pause, resume and the second check of a session's torrents against real
// data on disk and a loopback seeder, and the limits that reach the engine
// only when they change.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "torrent/renames/rename_table.h"
#include "torrent/session/torrent_limits.h"
#include "torrent/tests/engine_peek.h"
#include "torrent/tests/ops_rig.h"
#include "torrent/tests/fixture_rig.h"
#include "torrent/session/session_files.h"
#include "torrent/trackers/tracker_lists.h"

namespace harvel::torrent {
namespace {

using namespace ops_rig;

// Counts what reaches the handle.
struct CountingHandle {
    int download = 0;
    int upload = 0;
    // Goes up with the download setter only, so one hand-over of both limits counts as one.
    int handed = 0;
    int download_limit() const { return download; }
    int upload_limit() const { return upload; }
    void set_download_limit(int limit) { download = limit, ++handed; }
    void set_upload_limit(int limit) { upload = limit; }
};

TEST(TorrentLimits, ValuesClampToWhatTheEngineTakes) {
    struct Case {
        bool on;
        std::uint64_t rate;
        int engine;
    };
    // A limit that is on is raised to at least 16384 and cut to one below the largest int. Zero
    // stays zero, which to the engine means no limit, so a limit switched on at 0 gives the same
    // as one switched off.
    for (const Case& c : {Case{true, 1, 16384}, Case{true, 0, 0}, Case{true, 5'000'000'000, 2'147'483'646},
                          Case{false, 70000, 0}, Case{true, 70000, 70000}}) {
        EXPECT_EQ(clamp_rate(c.on, c.rate), c.engine) << c.rate;
    }
    CountingHandle handle;
    EXPECT_TRUE(hand_limits(handle, clamp_rate(false, 99), clamp_rate(true, 20000)));
    EXPECT_FALSE(hand_limits(handle, clamp_rate(false, 99), clamp_rate(true, 20000)));
    // The download limit is 0 before and after, yet its setter ran once: a change in the upload
    // limit hands over both. The second call finds both values in place and hands over nothing.
    EXPECT_EQ(handle.handed, 1);
    EXPECT_EQ(handle.download, 0);
}

// The session-wide setters are called every frame: a value reaches the
// engine once, clamped as a torrent's own.
TEST(TorrentLimits, SessionWideLimitsReachTheEngineOnlyWhenTheyChange) {
    OpsRig rig;
    ASSERT_TRUE(rig.session());
    TorrentSession& session = *rig.session();
    struct Case {
        bool on;
        std::uint64_t rate;
        int engine;
    };
    for (const Case& c : {Case{true, 1000, 16384}, Case{true, 0, 0}, Case{true, 70000, 70000},
                          Case{true, 5'000'000'000, 2'147'483'646}, Case{false, 70000, 0}}) {
        // Read before the setters run, because the first call should report a change only if the
        // engine holds another value. This way the test assumes nothing about the limits a session
        // starts with.
        const auto [download, upload] = peek::session_limits(session);
        EXPECT_EQ(set_session_download_limit(session, c.on, c.rate), download != c.engine) << c.rate;
        EXPECT_FALSE(set_session_download_limit(session, c.on, c.rate)) << c.rate;
        EXPECT_EQ(set_session_upload_limit(session, c.on, c.rate), upload != c.engine) << c.rate;
        EXPECT_FALSE(set_session_upload_limit(session, c.on, c.rate)) << c.rate;
        // Both directions are read back from the engine itself, so a setter that only remembered
        // the value would fail here.
        EXPECT_EQ(peek::session_limits(session), std::pair(c.engine, c.engine)) << c.rate;
    }
}

// The rate the leeching peer receives at, measured over 10 s once the
// limiter has settled, is the torrent's upload limit.
TEST(TorrentLimits, AnUploadLimitHoldsAtALeechingPeer) {
    testing::TempFolder payload;
    // 4 MiB at 64 KiB a second takes about 64 seconds, so the transfer cannot run out before the
    // ten measured seconds are over.
    const auto made = testing::make_swarm_torrent(payload.path(), "up.bin", {4u << 20});
    ASSERT_TRUE(made);
    testing::SwarmPlan plan;
    plan.leechers.push_back({"127.30.0.1", payload.path() / "up.bin.torrent"});
    auto swarm = testing::TorrentSwarm::start(plan);
    ASSERT_TRUE(swarm) << swarm.error();
    OpsRig rig;
    ASSERT_TRUE(rig.session());
    const std::string metainfo = testing::read_file(payload.path() / "up.bin.torrent");
    // The download folder is the one that already holds the data and no peers are given, so the
    // torrent finishes by its check alone.
    const auto key = rig.run(add_torrent_to_session(rig.session(), {metainfo, payload.path(), {}, {}, false}));
    ASSERT_TRUE(key);
    ASSERT_TRUE(rig.finishes(*key));
    constexpr std::uint64_t limit = 64 * 1024;
    // Set before the leecher is connected, so nothing goes out at full speed first.
    EXPECT_EQ(set_torrent_limits(*rig.session(), *key, false, 0, true, limit), std::nullopt);
    connect_torrent_peers(*rig.session(), *key, (*swarm)->leechers());
    // The swarm may have no count to give yet, which is read as zero.
    const auto received = [&] {
        const auto counts = (*swarm)->downloaded();
        return counts.empty() ? std::uint64_t{0} : counts.front();
    };
    // Waits for one second's worth of data, so the window opens on a transfer already under way.
    ASSERT_TRUE(eventually([&] { return received() >= limit; }, 20s));
    const std::uint64_t before = received();
    const auto start = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(10s);  // the measured window
    const std::uint64_t after = received();
    // The time really passed, not the ten seconds asked for, since a sleep may run over.
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double rate = static_cast<double>(after - before) / seconds;
    // Fifteen percent either way of 65536 allows about 55706 to 75366 bytes a second.
    EXPECT_NEAR(rate, static_cast<double>(limit), 0.15 * static_cast<double>(limit));
}

TEST(TorrentControls, APauseDuringTheCheckPausesItAsTheCheckEndsAndAResumeWithdrawsIt) {
    // The more data there is to hash, the more surely the pauses and the resume arrive while the
    // check still runs.
    const OnDisk disk({192u << 20});
    // Each round has its own session over the same data. Two pauses leave one waiting, so a single
    // resume must be enough to end Live.
    for (const bool resume : {false, true}) {
        OpsRig rig;
        ASSERT_TRUE(rig.session());
        const auto key = rig.run(add_torrent_to_session(rig.session(), {disk.metainfo, disk.folder.path(), {}, {}, false}));
        ASSERT_TRUE(key) << torrent_error_display(key.error());
        EXPECT_EQ(rig.run(pause_torrent(rig.session(), *key)), std::nullopt);
        EXPECT_EQ(rig.run(pause_torrent(rig.session(), *key)), std::nullopt);  // two give one
        if (resume) {
            EXPECT_EQ(rig.run(resume_torrent(rig.session(), *key)), std::nullopt);
        }
        ASSERT_TRUE(becomes(rig, *key, resume ? EngineState::Live : EngineState::Paused)) << int(state(rig, *key));
        // All 192 MiB are counted in both rounds, so a pause that waits does not cut the check
        // short.
        EXPECT_TRUE(eventually([&] { return torrent_stats_now(*rig.session(), *key)->have_bytes == (192u << 20); }, 30s));
        // The check's end shows in the state before its alert, which takes
        // the pause out of those waiting, is read.
        EXPECT_TRUE(eventually([&] { return !pause_pending(*rig.session(), *key); }, 10s));
        // The engine's pause is what its kept resume data says.
        const fs::path resume_file = kept_resume_path(rig.torrents() / "session", *key);
        // Polled, as the resume file may be written some time after the state has changed.
        EXPECT_TRUE(eventually([&] { return peek::saved_paused(resume_file) == !resume; }, 10s)) << resume;
    }
}

TEST(TorrentControls, PauseResumeAndRecheckKeepWhatTheTorrentWasGiven) {
    const Shared shared("kept.bin", {300000}, 1);
    ASSERT_TRUE(shared.swarm);
    OpsRig rig;
    ASSERT_TRUE(rig.session());
    // Keys that are empty, too short, one digit short, and well formed but not in the session.
    // They all give the same plain error, and none may add a torrent by being asked about.
    for (const std::string& bad : {std::string(), std::string("12"), std::string(39, 'a'), std::string(40, 'a')}) {
        EXPECT_EQ(rig.run(pause_torrent(rig.session(), bad)), TorrentError{}) << bad;
        EXPECT_EQ(rig.run(resume_torrent(rig.session(), bad)), TorrentError{}) << bad;
        EXPECT_FALSE(has_torrent(*rig.session(), bad));
        EXPECT_EQ(torrent_stats_now(*rig.session(), bad).error(), TorrentError{}) << bad;
    }
    const std::string metainfo = shared.metainfo("kept.bin");
    const auto key = rig.run(add_torrent_to_session(rig.session(), {metainfo, rig.downloads(), {}, shared.swarm->seeders(), false}));
    ASSERT_TRUE(key);
    EXPECT_TRUE(has_torrent(*rig.session(), *key));
    ASSERT_TRUE(rig.finishes(*key));
    // Values beyond both ends of the range, so that what is read back after the check shows the
    // clamped values were kept: 5'000'000'000 as 2'147'483'646 and 1 as 16384.
    EXPECT_EQ(set_torrent_limits(*rig.session(), *key, true, 5'000'000'000, true, 1), std::nullopt);
    EXPECT_EQ(set_torrent_mode(*rig.session(), *key, 0), std::nullopt);
    EXPECT_EQ(rig.run(pause_torrent(rig.session(), *key)), std::nullopt);
    ASSERT_TRUE(becomes(rig, *key, EngineState::Paused));

    // The seeder's counter has taken in the first download.
    const auto sent_now = [&] {
        const auto sent = shared.swarm->uploaded();
        return sent.empty() ? std::uint64_t{0} : sent.front();
    };
    // The seeder's count can lag behind the finished download. Taken too early, the rest of the
    // first download would later pass for data sent again.
    ASSERT_TRUE(eventually([&] { return sent_now() >= 300000; }, 10s));
    const std::uint64_t sent = sent_now();

    // One byte flipped: the check finds the piece missing, the torrent stays paused.
    const fs::path file = rig.downloads() / "kept.bin";
    std::string bytes = testing::read_file(file);
    // Byte 100 lies in the first piece of 16384 bytes, so exactly one piece fails its hash.
    bytes[100] = static_cast<char>(bytes[100] ^ 1);
    testing::write_file(file, bytes);
    // The same metainfo again, this time with the check. The torrent is paused, so the bad piece
    // cannot be fetched before it is seen missing.
    EXPECT_EQ(rig.run(relist_torrent(rig.session(), *key, metainfo, true)), std::nullopt);
    // 300000 less one piece is 283616. The byte count grows while a check runs and could pass any
    // value, so the state must be Paused in the same look.
    ASSERT_TRUE(eventually([&] {
        const auto now = torrent_stats_now(*rig.session(), *key);
        return now && now->have_bytes == 300000 - 16384 && state(rig, *key) == EngineState::Paused;
    }, 30s)) << torrent_stats_now(*rig.session(), *key)->have_bytes << " " << int(state(rig, *key));
    const auto limits = torrent_limits(*rig.session(), *key);
    ASSERT_TRUE(limits);
    EXPECT_EQ(limits->download, 2'147'483'646u);
    EXPECT_EQ(limits->upload, 16384u);
    EXPECT_EQ(torrent_mode(*rig.session(), *key), 0);
    // Lifts both limits before the piece is fetched, and the limits read above no longer matter
    // from here.
    EXPECT_EQ(set_torrent_limits(*rig.session(), *key, false, 0, false, 0), std::nullopt);

    // Resumed, only that piece comes again and the file ends byte-exact.
    EXPECT_EQ(rig.run(resume_torrent(rig.session(), *key)), std::nullopt);
    ASSERT_TRUE(becomes(rig, *key, EngineState::Live));
    ASSERT_TRUE(rig.finishes(*key));
    EXPECT_EQ(rig::sha256_of_file(file), rig::sha256_of_file(shared.payload.path() / "kept.bin"));
    EXPECT_TRUE(eventually([&] { return sent_now() > sent; }, 5s));
    // One piece is 16384 bytes. The bound of 49152 leaves room for more than the bare piece but is
    // far below the 300000 of a whole new download.
    EXPECT_LT(sent_now() - sent, 3u * 16384);

    // New trackers without the check: kept, and no piece is lost.
    const std::string tracker = "http://203.0.113.9/announce";
    // Puts the tracker in as the first key of the dictionary: the leading d is dropped from the
    // old text and written anew, giving d8:announce27: and the address. The info part is
    // untouched, so the torrent keeps its key.
    const std::string retracked = "d8:announce" + std::to_string(tracker.size()) + ":" + tracker + metainfo.substr(1);
    EXPECT_EQ(rig.run(relist_torrent(rig.session(), *key, retracked, false)), std::nullopt);
    EXPECT_EQ(torrent_trackers(testing::read_file(kept_metainfo_path(rig.torrents() / "session", *key))),
              std::vector<std::string>{tracker});
    // The kept file and the running engine must both have the new tracker. Either one alone would
    // lose it, at the next start or until then.
    EXPECT_EQ(peek::trackers(*rig.session(), *key), std::vector<std::string>{tracker});
    // A check started by mistake would show as another state or a lower byte count, so both are
    // watched for about a quarter of a second.
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(state(rig, *key), EngineState::Live);
        EXPECT_EQ(torrent_stats_now(*rig.session(), *key)->have_bytes, 300000u);
        std::this_thread::sleep_for(50ms);
    }
    const std::string other = testing::read_file(shared.payload.path() / "kept.bin.torrent");
    // Good metainfo for an unknown key gives the plain error, while a known key with unreadable
    // metainfo is told apart as NotATorrent.
    EXPECT_EQ(rig.run(relist_torrent(rig.session(), std::string(40, 'b'), other, false)), TorrentError{});
    EXPECT_EQ(rig.run(relist_torrent(rig.session(), *key, "not bencode", false))->kind, TorrentError::Kind::NotATorrent);

    const auto files = torrent_files(*rig.session(), *key);
    ASSERT_TRUE(files);
    ASSERT_EQ(files->files.size(), 1u);
    EXPECT_EQ(files->files.front().path, fs::path("kept.bin"));
    EXPECT_EQ(files->selected, std::nullopt);
    EXPECT_EQ(files->piece_length, 16384u);
}

// A magnet link still looking for its file list has none yet, not an
// empty one; the torrent added lists its one file under the user's name.
TEST(TorrentFileList, NoneBeforeTheMetadataThenTheFilesUnderTheirRename) {
    const Shared shared("named.bin", {300000}, 1);
    ASSERT_TRUE(shared.swarm);
    OpsRig rig;
    ASSERT_TRUE(rig.session());
    // Run in the background so the session can be looked at during the two seconds. The link names
    // no tracker or peer, so the lookup ends in a timeout.
    auto looking = rig.spawn(list_torrent(2s, rig.session(), {"magnet:?xt=urn:btih:" + shared.key, true}));
    ASSERT_TRUE(eventually([&] { return has_torrent(*rig.session(), shared.key); }, 5s));
    EXPECT_EQ(torrent_files(*rig.session(), shared.key), std::nullopt);
    EXPECT_EQ(torrent_files(*rig.session(), shared.key, true), std::nullopt);
    // Waits for the lookup to end, so the same key is added below only once it is over.
    EXPECT_EQ(looking.get().error().kind, TorrentError::Kind::MetadataTimeout);

    const fs::path session_folder = rig.torrents() / "session";
    // Set before the torrent is added, so the name must be taken up from the session folder by
    // key.
    set_rename(session_folder, shared.key, "renamed.bin");
    const auto key = rig.run(add_torrent_to_session(
        rig.session(), {shared.metainfo("named.bin"), rig.downloads(), {}, shared.swarm->seeders(), true}));
    ASSERT_TRUE(key);
    // Both ways of asking must give the same renamed file, so the answer does not depend on where
    // the list is read from.
    for (const bool from_folder : {false, true}) {
        const auto files = torrent_files(*rig.session(), *key, from_folder);
        ASSERT_TRUE(files) << from_folder;
        ASSERT_EQ(files->files.size(), 1u);
        EXPECT_EQ(files->files.front().path, fs::path("renamed.bin")) << from_folder;
        EXPECT_EQ(files->files.front().size, 300000u);
    }
    clear_rename(session_folder, shared.key);
}

// Pause and resume from two threads while the check runs: each round ends
// in one state, with no pause left waiting.
TEST(TorrentControls, APauseAndAResumeThatRaceEndInOneOutcome) {
    const OnDisk disk({24u << 20});
    OpsRig rig;
    ASSERT_TRUE(rig.session());
    // A sanitizer run asks for more (HARVEL_RACE_ROUNDS).
    const char* asked = std::getenv("HARVEL_RACE_ROUNDS");
    // Text that is not a number reads as 0, which is raised to 1 so that at least one round runs.
    // Unset, it is 12.
    const int rounds = asked ? std::max(1, std::atoi(asked)) : 12;
    for (int round = 0; round < rounds; ++round) {
        const auto key = rig.run(add_torrent_to_session(rig.session(), {disk.metainfo, disk.folder.path(), {}, {}, false}));
        ASSERT_TRUE(key);
        // Both threads hold the key by reference and use the rig at the same time, so they are
        // joined before the round goes on.
        std::thread pausing([&] { EXPECT_EQ(rig.run(pause_torrent(rig.session(), *key)), std::nullopt); });
        std::thread resuming([&] { EXPECT_EQ(rig.run(resume_torrent(rig.session(), *key)), std::nullopt); });
        pausing.join();
        resuming.join();
        // Either state is right, since the order of the two calls is open. A pause still waiting
        // is not, because a torrent that looks Live could then stop later.
        ASSERT_TRUE(eventually([&] {
            const EngineState now = state(rig, *key);
            return (now == EngineState::Live || now == EngineState::Paused) && !pause_pending(*rig.session(), *key);
        }, 20s)) << round;
        // Looked at again after 100 ms, to catch a late pause or resume that turns the outcome
        // round.
        const EngineState settled = state(rig, *key);
        std::this_thread::sleep_for(100ms);
        EXPECT_EQ(state(rig, *key), settled) << round;
        // The next round adds the same key and checks the same data, so the torrent must be gone
        // from the engine while its files stay on disk.
        EXPECT_EQ(rig.run(forget_torrent(rig.session(), *key, false)), std::nullopt);
        ASSERT_TRUE(rig.engine_empties());
    }
}

}  // namespace
}  // namespace harvel::torrent
