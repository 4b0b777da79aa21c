// A torrent paused or resumed while the engine checks its data already on
// disk: paused by other means, a check ending in an error, and a resume of
// a check that stands still against one that moves.

#include <gtest/gtest.h>

#include <future>

#include "torrent/tests/engine_peek.h"
#include "torrent/tests/ops_rig.h"

namespace harvel::torrent {
namespace {

using namespace ops_rig;

std::string add(OpsRig& rig, const OnDisk& disk) {
    const auto key = rig.run(add_torrent_to_session(rig.session(), {disk.metainfo, disk.folder.path(), {}, {}, false}));
    EXPECT_TRUE(key) << (key ? "" : torrent_error_display(key.error()));
    return key.value_or("");
}

TEST(CheckPause, ATorrentPausedByOtherMeansDuringItsCheckIsLeftAsItIs) {
    const OnDisk disk({192u << 20});
    OpsRig rig;
    ASSERT_TRUE(rig.session());
    // On a busy machine a check could end between two steps: it is held
    // (the whole engine paused) until they are done.
    peek::pause_engine(*rig.session(), true);
    const std::string key = add(rig, disk);
    EXPECT_EQ(rig.run(pause_torrent(rig.session(), key)), std::nullopt);
    peek::pause_directly(*rig.session(), key);
    EXPECT_EQ(rig.run(pause_torrent(rig.session(), key)), std::nullopt);
    EXPECT_EQ(state(rig, key), EngineState::CheckingThenPaused);
    EXPECT_TRUE(peek::flags(*rig.session(), key).paused);
    peek::pause_engine(*rig.session(), false);
    // A resume lets the check go on and end with the torrent running.
    EXPECT_EQ(rig.run(resume_torrent(rig.session(), key)), std::nullopt);
    ASSERT_TRUE(becomes(rig, key, EngineState::Live)) << int(state(rig, key));
    EXPECT_FALSE(pause_pending(*rig.session(), key));
}

TEST(CheckPause, ACheckEndingInAnErrorLeavesNoPauseWaiting) {
    const OnDisk disk({96u << 20, 1u << 20});
    const fs::path second = disk.folder.path() / "disk.bin" / "part1.bin";
    fs::remove(second);
    fs::create_directories(second / "in the way");
    OpsRig rig;
    ASSERT_TRUE(rig.session());
    // The engine hashes several pieces at once, so the last file's error
    // may come first: the check is held until the pause is asked.
    peek::pause_engine(*rig.session(), true);
    const std::string key = add(rig, disk);
    EXPECT_EQ(state(rig, key), EngineState::Checking);
    EXPECT_EQ(rig.run(pause_torrent(rig.session(), key)), std::nullopt);
    EXPECT_TRUE(pause_pending(*rig.session(), key));
    peek::pause_engine(*rig.session(), false);
    ASSERT_TRUE(becomes(rig, key, EngineState::Failed)) << int(state(rig, key));
    // The engine holds a torrent in error still on its own; no pause of
    // ours waits to come after a later check. (The error shows in the
    // torrent's state before its alert is read, which clears the pause.)
    EXPECT_TRUE(eventually([&] { return !pause_pending(*rig.session(), key); }, 30s));
    EXPECT_FALSE(peek::flags(*rig.session(), key).stop_when_ready);
}

// The check stands still while the whole engine is paused. One that has
// not moved for 5 s is resumed at once; one that may still move is awaited,
// and the torrent runs after it.
TEST(CheckPause, AResumeOfAStalledCheckIsAtOnceAndOfAMovingOneWaitsForItsEnd) {
    const OnDisk disk({192u << 20});
    for (const bool stalled : {true, false}) {
        OpsRig rig;
        ASSERT_TRUE(rig.session());
        // Held from the start, so that the check cannot end before the pause.
        peek::pause_engine(*rig.session(), true);
        const std::string key = add(rig, disk);
        EXPECT_EQ(rig.run(pause_torrent(rig.session(), key)), std::nullopt);
        const auto progress = [&] { return torrent_stats_now(*rig.session(), key)->progress; };
        ASSERT_TRUE(eventually([&] {
            const auto before = progress();
            std::this_thread::sleep_for(300ms);
            return progress() == before;
        }, 10s));
        ASSERT_EQ(state(rig, key), EngineState::CheckingThenPaused);
        const auto now = std::chrono::steady_clock::now() + (stalled ? 6s : 0s);
        auto resumed = rig.spawn(resume_torrent(rig.session(), key, now));
        if (stalled) {
            ASSERT_EQ(resumed.wait_for(10s), std::future_status::ready);
            EXPECT_EQ(resumed.get(), std::nullopt);
            EXPECT_EQ(state(rig, key), EngineState::Checking);  // still standing, no longer to be paused
            peek::pause_engine(*rig.session(), false);
        } else {
            EXPECT_EQ(resumed.wait_for(500ms), std::future_status::timeout);
            peek::pause_engine(*rig.session(), false);
            ASSERT_EQ(resumed.wait_for(30s), std::future_status::ready);
            EXPECT_EQ(resumed.get(), std::nullopt);
            EXPECT_EQ(state(rig, key), EngineState::Live);
        }
        ASSERT_TRUE(becomes(rig, key, EngineState::Live)) << stalled;
        EXPECT_FALSE(pause_pending(*rig.session(), key));
    }
}

}  // namespace
}  // namespace harvel::torrent
