// The torrent controller against real loopback sessions: the slot only
// tried by the window thread, the idle stop and restart, the limits, the
// small tasks and forgetting with no session running.

#include "app/torrents/torrent_control.h"

#include "app/tests/torrent_control_rig.h"
#include "torrent/tests/engine_peek.h"
#include "torrent/tests/log_capture.h"

#include <thread>

namespace harvel::app {
namespace {

using namespace control_rig;  // with fs, the time literals, EngineState and eventually

TEST(TorrentControl, AnIdleSessionStopsOrRestartsByTheSettings) {
    struct Case {
        const char* name;
        bool stop_idle;
        bool settings_changed;
        bool stops;
    };
    for (const Case& c : {Case{"stop when idle", true, false, true}, Case{"kept, unchanged", false, false, false},
                          Case{"restarted, changed", false, true, true}}) {
        SCOPED_TRACE(c.name);
        ControlRig rig;
        auto session = rig.need();
        ASSERT_TRUE(session);
        EXPECT_EQ(rig.control.session(), session);
        torrent::SessionConfig changed = loopback(rig.torrents);
        changed.incoming = false;
        if (c.settings_changed) rig.control.set_wanted_config(changed);
        rig.control.stop_if_idle(c.stop_idle);
        if (!c.stops) {
            EXPECT_EQ(rig.control.session(), session);
            continue;
        }
        EXPECT_EQ(rig.control.session(), nullptr);
        EXPECT_EQ(rig.control.handles()->started, std::nullopt);
        EXPECT_TRUE(rig.session_ends(std::exchange(session, nullptr)));
        // The next need starts a session from the settings as they are now.
        auto next = rig.need();
        ASSERT_TRUE(next);
        EXPECT_EQ(rig.control.handles()->started, c.settings_changed ? changed : loopback(rig.torrents));
        EXPECT_TRUE(rig.control.take_events().empty());
    }
}

TEST(TorrentControl, WhileATaskHoldsTheSlotTheWindowActsAsIfNoSessionRan) {
    ControlRig rig;
    auto session = rig.need();
    ASSERT_TRUE(session);
    {
        const auto held = rig.control.handles()->slot_lock.try_lock();
        ASSERT_TRUE(held);
        EXPECT_EQ(rig.control.session(), nullptr);
        rig.control.stop_if_idle(true);
        rig.control.drop_session();
    }
    EXPECT_EQ(rig.control.session(), session);  // asked again the next frame
    rig.control.drop_session();
    EXPECT_EQ(rig.control.session(), nullptr);
    EXPECT_TRUE(rig.session_ends(std::exchange(session, nullptr)));
}

TEST(TorrentControl, SessionLimitsReachARunningSessionAtOnceAndALaterOneAtItsStart) {
    ControlRig rig;
    rig.control.set_upload_limit(true, 40000);  // no session yet: stored
    auto session = rig.need();
    ASSERT_TRUE(session);
    EXPECT_EQ(torrent::peek::session_limits(*session), std::make_pair(0, 40000));
    rig.control.set_upload_limit(true, 50000);
    rig.control.set_download_limit(true, 1000);
    EXPECT_TRUE(eventually([&] { return torrent::peek::session_limits(*session) == std::make_pair(16384, 50000); }, 5s));
    rig.control.set_upload_limit(false, 50000);
    EXPECT_TRUE(eventually([&] { return torrent::peek::session_limits(*session) == std::make_pair(16384, 0); }, 5s));
}

TEST(TorrentControl, KeepSharingResumesTheRestoredTorrentsInASessionItStarts) {
    ControlRig rig;
    const torrent::ops_rig::OnDisk first({40000, 30000});
    const torrent::ops_rig::OnDisk second({50000});
    std::vector<std::string> keys;
    {
        auto session = rig.need();
        ASSERT_TRUE(session);
        keys = {rig.add_on_disk(first, session), rig.add_on_disk(second, session)};
        rig.control.drop_session();
        ASSERT_TRUE(rig.session_ends(std::exchange(session, nullptr)));
    }
    const torrent::ListedKeys listed(keys.begin(), keys.end());
    rig.control.apply_keep_sharing(listed, {}, true);  // no keys: nothing starts
    EXPECT_EQ(rig.control.handles()->slot, nullptr);
    rig.control.apply_keep_sharing(listed, keys, true);
    torrent::SharedSession session;
    ASSERT_TRUE(eventually([&] { return (session = rig.control.session()) != nullptr; }, 10s));
    for (const auto& key : keys) {
        EXPECT_TRUE(eventually([&] { return torrent::engine_state(*session, key) == EngineState::Live; }, 20s)) << key;
    }
    rig.control.apply_keep_sharing(listed, keys, false);
    EXPECT_TRUE(eventually([&] { return torrent::engine_keys(*session).empty(); }, 10s));
    EXPECT_TRUE(fs::exists(first.folder.path() / "disk.bin" / "part0.bin"));
    EXPECT_TRUE(fs::exists(second.folder.path() / "disk.bin"));
}

TEST(TorrentControl, ForgettingARowWhoseKeptFileIsGoneStillForgetsItInTheSession) {
    ControlRig rig;
    const torrent::ops_rig::OnDisk disk({40000});
    auto session = rig.need();
    ASSERT_TRUE(session);
    const std::string key = rig.add_on_disk(disk, session);
    ASSERT_FALSE(key.empty());
    fs::remove(kept_torrent_path(rig.torrents, key));
    rig.control.forgetting({key, false, disk.folder.path(), {}})();
    EXPECT_TRUE(eventually([&] { return torrent::engine_keys(*session).empty(); }, 10s));
    EXPECT_TRUE(fs::exists(disk.folder.path() / "disk.bin"));
}

TEST(TorrentControl, ForgettingWithFilesAndNoSessionDeletesWhatTheEngineWrote) {
    ControlRig rig;
    // Three files over pieces of 16384 bytes; the middle one unchosen, so
    // its share of the pieces it has in common lands in the part file.
    const torrent::ops_rig::Shared shared("multi", {20000, 30000, 10000}, 1);
    ASSERT_TRUE(shared.swarm);
    const fs::path clean = rig.folder.path() / "clean";
    {
        auto session = rig.need();
        ASSERT_TRUE(session);
        const auto key = rig.run(torrent::add_torrent_to_session(
            session, {shared.metainfo("multi"), clean, std::vector<std::size_t>{0, 2}, shared.swarm->seeders(), false}));
        ASSERT_TRUE(key) << torrent::torrent_error_display(key.error());
        ASSERT_EQ(*key, shared.key);
        torrent::TorrentTable& table = torrent::session_table(*session);
        ASSERT_TRUE(eventually([&] {
            const auto snapshot = torrent::torrent_snapshot(table, shared.key);
            return snapshot && snapshot->phase == 2;
        }, 60s));
        rig.control.drop_session();
        ASSERT_TRUE(rig.session_ends(std::exchange(session, nullptr)));
    }
    const fs::path part_file = clean / ("." + shared.key + ".parts");
    ASSERT_TRUE(fs::exists(part_file));
    ASSERT_TRUE(fs::exists(clean / "multi" / "part0.bin"));
    ASSERT_FALSE(fs::exists(clean / "multi" / "part1.bin"));
    // The same download a second time, one of whose files can't go.
    const fs::path stuck = rig.folder.path() / "stuck";
    fs::copy(clean, stuck, fs::copy_options::recursive);
    fs::remove(stuck / "multi" / "part2.bin");
    write_file(stuck / "multi" / "part2.bin" / "inside", "x");
    write_file(clean / "notes.txt", "the user's");
    const fs::path kept = kept_torrent_path(rig.torrents, shared.key);

    write_file(kept, shared.metainfo("multi"));
    rig.control.forgetting({shared.key, true, clean, {}})();
    ASSERT_TRUE(eventually([&] { return !fs::exists(kept); }, 10s));
    EXPECT_FALSE(fs::exists(clean / "multi"));
    EXPECT_FALSE(fs::exists(part_file));
    EXPECT_TRUE(fs::exists(clean / "notes.txt"));
    EXPECT_EQ(rig.control.handles()->slot, nullptr);  // no session started for it

    // Renamed by the user: the row names the torrent's folder as it stands,
    // and a folder under the torrent's own name is someone else's.
    const fs::path renamed = rig.folder.path() / "renamed";
    fs::create_directories(renamed);
    fs::copy(stuck / "multi", renamed / "Holiday", fs::copy_options::recursive);
    fs::remove_all(renamed / "Holiday" / "part2.bin");
    write_file(renamed / "multi" / "part0.bin", "another download's");
    write_file(kept, shared.metainfo("multi"));
    rig.control.forgetting({shared.key, true, renamed, renamed / "Holiday"})();
    ASSERT_TRUE(eventually([&] { return !fs::exists(kept); }, 10s));
    EXPECT_FALSE(fs::exists(renamed / "Holiday"));
    EXPECT_TRUE(fs::exists(renamed / "multi" / "part0.bin"));

    const torrent::rig::LogCapture log("qrv_torrent");
    write_file(kept, shared.metainfo("multi"));
    rig.control.forgetting({shared.key, true, stuck, {}})();
    ASSERT_TRUE(eventually([&] { return !fs::exists(kept); }, 10s));
    EXPECT_FALSE(fs::exists(stuck / "multi" / "part0.bin"));
    EXPECT_TRUE(log.has("torrents: " + (stuck / "multi" / "part2.bin").string() + " could not be deleted: "))
        << log.all();
}

// A forget asked while a task holds the session waits for it, and the
// engine, which still runs the torrent, forgets it and deletes its files;
// the road for no session is not taken beside it.
TEST(TorrentControl, AForgetWhileATaskHoldsTheSessionWaitsAndForgetsItInTheEngine) {
    ControlRig rig;
    const torrent::ops_rig::OnDisk disk({40000});
    auto session = rig.need();
    ASSERT_TRUE(session);
    const std::string key = rig.add_on_disk(disk, session);
    ASSERT_FALSE(key.empty());
    {
        const auto held = rig.control.handles()->slot_lock.try_lock();
        ASSERT_TRUE(held);
        rig.control.forgetting({key, true, disk.folder.path(), {}})();
        std::this_thread::sleep_for(300ms);
        EXPECT_FALSE(torrent::engine_keys(*session).empty()) << "nothing done while the slot is held";
    }
    EXPECT_TRUE(eventually([&] { return torrent::engine_keys(*session).empty(); }, 10s));
    EXPECT_TRUE(eventually([&] { return !fs::exists(disk.folder.path() / "disk.bin"); }, 10s));
}

// A finished torrent that did not share left the session at its end: a
// session that runs still has its files deleted.
TEST(TorrentControl, ForgettingWithFilesATorrentTheRunningSessionLacksDeletesItsFiles) {
    ControlRig rig;
    const torrent::ops_rig::OnDisk disk({40000});
    auto session = rig.need();
    ASSERT_TRUE(session);
    const fs::path kept = kept_torrent_path(rig.torrents, disk.key);
    write_file(kept, disk.metainfo);
    rig.control.forgetting({disk.key, true, disk.folder.path(), {}})();
    ASSERT_TRUE(eventually([&] { return !fs::exists(kept); }, 10s));
    EXPECT_FALSE(fs::exists(disk.folder.path() / "disk.bin"));
    EXPECT_TRUE(fs::exists(disk.folder.path() / "disk.bin.torrent")) << "not one of its files";
    EXPECT_EQ(rig.control.session(), session);
}

}  // namespace
}  // namespace harvel::app
