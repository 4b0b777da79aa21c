// The actions on a torrent row against real loopback sessions: each ends
// with its key out of the in-flight set and exactly one event.

#include "app/torrents/torrent_action.h"

#include <sys/stat.h>

#include "app/tests/torrent_control_rig.h"
#include "testing/child_process.h"
#include "testing/namespace_rerun.h"
#include "torrent/tests/engine_peek.h"
#include "torrent/trackers/tracker_lists.h"

namespace harvel::app {
namespace {

using namespace control_rig;  // with fs, the time literals, EngineState and eventually

// The action run through the controller, and the one event it leaves.
torrent::TorrentEvent act(ControlRig& rig, const std::string& key, const fs::path& folder, torrent::TorrentAction action,
                          torrent::ListedKeys listed = {}) {
    model::TorrentSpec row_torrent;
    row_torrent.hash = key;
    row_torrent.folder = folder;
    rig.control.run_action(std::move(listed), row_torrent, action);
    std::vector<torrent::TorrentEvent> events;
    // The action finishes on the runtime's threads, so its event is polled for. A miss is an
    // EXPECT, as gtest's ASSERT macros need a function that returns void.
    EXPECT_TRUE(eventually([&] {
        auto taken = rig.control.take_events();
        events.insert(events.end(), taken.begin(), taken.end());
        return !events.empty();
    }, 30s));
    // Checked only once the event is in hand: by then the key must already be out of the in-flight
    // set.
    EXPECT_FALSE(rig.control.is_busy(key));
    EXPECT_EQ(events.size(), 1u);
    EXPECT_TRUE(rig.control.take_events().empty());
    // After a timeout this hands back an empty event, so the caller's comparison fails too and
    // front() is not called on an empty vector.
    return events.empty() ? torrent::TorrentEvent{} : events.front();
}

// The count is the number of trackers that were new, as in 1 for a first AddTrackers and 0 for a
// repeat. The other actions here leave it at 0.
torrent::TorrentEvent done(const std::string& key, torrent::TorrentAction action, std::uint64_t count = 0) {
    return {key, std::move(action), torrent::ActionDone{count}};
}

TEST(TorrentAction, AddedTrackersReachTheKeptFileAndTheSessionOnlyWhenNew) {
    ControlRig rig;
    const torrent::ops_rig::OnDisk disk({40000});
    const fs::path kept = kept_torrent_path(rig.torrents, disk.key);
    write_file(kept, disk.metainfo);
    const torrent::AddTrackers first{{"https://203.0.113.1/announce"}};
    EXPECT_EQ(act(rig, disk.key, disk.folder.path(), first), done(disk.key, first, 1));  // no session: the file only
    EXPECT_EQ(torrent::torrent_trackers(testing::read_file(kept)), first.trackers);
    EXPECT_EQ(rig.control.handles()->slot, nullptr);

    auto session = rig.need();
    ASSERT_TRUE(session);
    // The session gets the kept file's present bytes, so it starts out with the first tracker and
    // the same action again has nothing to add.
    ASSERT_TRUE(rig.run(torrent::add_torrent_to_session(session, {testing::read_file(kept), disk.folder.path(), {}, {}, false})));
    const std::string bytes = testing::read_file(kept);
    // Rewriting the file with equal bytes would pass the comparison of contents; the write time
    // shows that it was not touched at all.
    const auto written = fs::last_write_time(kept);
    EXPECT_EQ(act(rig, disk.key, disk.folder.path(), first), done(disk.key, first, 0));
    EXPECT_EQ(testing::read_file(kept), bytes);
    EXPECT_EQ(fs::last_write_time(kept), written);

    // One of the two is already known, so the count is 1 and not 2. The new one goes after the
    // old, in the file and in the running session alike.
    const torrent::AddTrackers second{{"https://203.0.113.1/announce", "https://203.0.113.2/announce"}};
    EXPECT_EQ(act(rig, disk.key, disk.folder.path(), second), done(disk.key, second, 1));
    EXPECT_EQ(torrent::torrent_trackers(testing::read_file(kept)), second.trackers);
    EXPECT_EQ(torrent::peek::trackers(*session, disk.key), second.trackers);
}

TEST(TorrentAction, ReannounceWithNoSessionIsDoneAndStartsNone) {
    ControlRig rig;
    // Forty hex digits, the length of a SHA-1 info hash, with neither a kept file nor a session
    // behind them.
    const std::string key(40, 'f');
    EXPECT_EQ(act(rig, key, rig.folder.path(), torrent::Reannounce{}), done(key, torrent::Reannounce{}));
    EXPECT_EQ(rig.control.handles()->slot, nullptr);
}

constexpr const char* tracker_namespace = "HARVEL_REANNOUNCE_TRACKER_NAMESPACE";
constexpr const char* tracker_address = "198.51.100.7";

// opentracker on an address of its own in this network namespace, serving
// only `key`. It chroots to `folder` and drops to "nobody", which must be
// able to read its white list there.
std::expected<testing::ChildProcess, std::string> start_tracker(const fs::path& folder, const std::string& key) {
    const auto program = testing::find_program("opentracker");
    // Every failure in here is returned as text for the test's ASSERT_TRUE to print, so inside the
    // namespace a missing program fails the test and does not skip it.
    if (!program) return std::unexpected(std::string("opentracker is not installed"));
    // A new network namespace starts with its loopback interface down and without this address,
    // and the tracker can bind to the address only once it exists.
    if (!testing::ip_command("link set lo up") || !testing::ip_command(std::string("addr add ") + tracker_address + "/32 dev lo"))
        return std::unexpected(std::string("the tracker's address could not be added"));
    write_file(folder / "whitelist", key + "\n");
    ::chmod(folder.c_str(), 0755);
    // The white list's path is the one seen after the chroot: "/whitelist" is the file written to
    // `folder` above.
    auto tracker = testing::ChildProcess::spawn({program->string(), "-i", tracker_address, "-p", "6969", "-P", "6969",
                                                 "-d", folder.string(), "-w", "/whitelist"},
                                                folder / "tracker.log");
    if (!tracker) return tracker;
    // The wait also ends when the process exits, so a tracker that dies at once does not cost the
    // full 10 seconds. The last running() tells that end from a tracker that listens.
    if (!eventually([&] { return tracker->listens_on(6969) || !tracker->running(); }, 10s) || !tracker->running())
        return std::unexpected("opentracker did not start: " + testing::read_file(folder / "tracker.log"));
    return tracker;
}

TEST(TorrentAction, ReannounceAsksTheTrackerAgainLongBeforeItsInterval) {
    // The body runs in two processes: the outer one only starts this same test again inside a
    // namespace and reports how it went, the inner one skips this block and does the work.
    if (!testing::inside_namespace_rerun(tracker_namespace)) {
        // opentracker refuses to run as root and drops to "nobody", which a
        // user's own namespace can't map.
        if (!testing::namespace_keeps_users()) GTEST_SKIP() << "opentracker needs the system's users: run as root";
        // The name is spelled out to pick the test for the rerun, so it must change together with
        // the TEST line above.
        const auto run = testing::rerun_in_network_namespace(tracker_namespace,
                                                             "TorrentAction.ReannounceAsksTheTrackerAgainLongBeforeItsInterval");
        if (!run.available) GTEST_SKIP() << run.output;
        EXPECT_TRUE(run.passed) << run.output;
        return;
    }
    const torrent::ops_rig::OnDisk disk({40000});
    const std::string announce = std::string("http://") + tracker_address + ":6969/announce";
    // The info hash covers only the info dictionary, not the tracker list, so disk.key still names
    // the torrent after the merge.
    const auto metainfo = torrent::merged_tracker_list(disk.metainfo, std::vector<std::string>{announce});
    ASSERT_TRUE(metainfo);
    // Locals are destroyed in reverse order, so the folder the tracker serves from outlives the
    // tracker.
    testing::TempFolder jail;
    auto tracker = start_tracker(jail.path(), disk.key);
    ASSERT_TRUE(tracker) << tracker.error();
    ControlRig rig;  // its session stops before the tracker does

    torrent::SessionConfig config;  // a session that reaches the tracker's address, nothing else
    config.folder = rig.torrents;
    config.dht = config.upnp = config.lsd = false;
    // Takes the place of the loopback config set by the rig's constructor, and has to come before
    // need() starts the session.
    rig.control.set_wanted_config(config);
    auto session = rig.need();
    ASSERT_TRUE(session);
    // Counting begins before the torrent is added, so that the first reply cannot slip by.
    const auto replies = torrent::peek::count_tracker_replies(*session, disk.key);
    ASSERT_TRUE(rig.run(torrent::add_torrent_to_session(session, {*metainfo, disk.folder.path(), {}, {}, false})));
    ASSERT_TRUE(eventually([&] { return replies->load() >= 1; }, 30s)) << testing::read_file(jail.path() / "tracker.log");
    ASSERT_EQ(replies->load(), 1);  // the tracker asks for the next announce in about half an hour

    EXPECT_EQ(act(rig, disk.key, disk.folder.path(), torrent::Reannounce{}), done(disk.key, torrent::Reannounce{}));
    // With the regular announce about half an hour off, a second reply within 2 seconds can only
    // come from the action.
    EXPECT_TRUE(eventually([&] { return replies->load() >= 2; }, 2s));
}

TEST(TorrentAction, RecheckFindsAFlippedByteAndAddsAForgottenTorrentPaused) {
    ControlRig rig;
    const torrent::ops_rig::OnDisk disk({1 << 20, 1 << 20});
    const fs::path folder = disk.folder.path();
    auto session = rig.need();
    ASSERT_TRUE(session);
    const std::string key = rig.add_on_disk(disk, session);
    // Both pieces must have passed their first check before the byte is changed, or that check
    // could find the damage and the recheck would prove nothing.
    ASSERT_TRUE(eventually([&] { return torrent::peek::have_pieces(*session, key) == std::vector<bool>{true, true}; }, 20s));
    {
        // Opening for both in and out keeps the contents, where out alone would truncate the file.
        // XOR with 0xff changes the byte whatever it was, and the end of the block closes the file
        // before the recheck. Byte 1000 of the second file is byte 1049576 of the torrent, in
        // piece 1.
        std::fstream file(folder / "disk.bin" / "part1.bin", std::ios::in | std::ios::out | std::ios::binary);
        file.seekg(1000);
        const int byte = file.get();
        file.seekp(1000);
        file.put(static_cast<char>(byte ^ 0xff));
    }
    EXPECT_EQ(act(rig, key, folder, torrent::Recheck{}), done(key, torrent::Recheck{}));
    EXPECT_TRUE(eventually([&] { return torrent::peek::have_pieces(*session, key) == std::vector<bool>{true, false}; }, 20s));

    ASSERT_FALSE(rig.run(torrent::forget_torrent(session, key, false)));
    // The torrent has left the session, but add_on_disk kept its .torrent, so there is metainfo to
    // add it from again.
    EXPECT_EQ(act(rig, key, folder, torrent::Recheck{}), done(key, torrent::Recheck{}));
    EXPECT_TRUE(torrent::has_torrent(*session, key));
    EXPECT_TRUE(torrent::peek::flags(*session, key).paused);
}

TEST(TorrentAction, RecheckOfAFlippedByteFetchesThePieceAgainFromTheSeeder) {
    ControlRig rig;
    const torrent::ops_rig::Shared shared("flip.bin", {200000}, 1);
    ASSERT_TRUE(shared.swarm);
    const fs::path downloads = rig.folder.path() / "downloads";
    const std::string source = testing::read_file(shared.payload.path() / "flip.bin");
    auto session = rig.need();
    ASSERT_TRUE(session);
    ASSERT_TRUE(rig.run(torrent::add_torrent_to_session(session, {shared.metainfo("flip.bin"), downloads, {}, {}, false})));
    write_file(kept_torrent_path(rig.torrents, shared.key), shared.metainfo("flip.bin"));
    torrent::connect_torrent_peers(*session, shared.key, shared.swarm->seeders());
    // all_of is true for an empty range, so a torrent with no piece list yet must be ruled out
    // first.
    const auto complete = [&] {
        const auto pieces = torrent::peek::have_pieces(*session, shared.key);
        return !pieces.empty() && std::ranges::all_of(pieces, [](bool have) { return have; });
    };
    ASSERT_TRUE(eventually(complete, 60s));
    // The baseline is taken after the whole download, so that any growth later on is data sent
    // again.
    const auto sent_before = shared.swarm->uploaded();
    {
        std::fstream file(downloads / "flip.bin", std::ios::in | std::ios::out | std::ios::binary);
        file.seekg(70000);
        const int byte = file.get();
        file.seekp(70000);
        file.put(static_cast<char>(byte ^ 0xff));
    }
    // Makes sure the damage reached the disk; otherwise the comparison with the source below could
    // pass without a repair.
    ASSERT_NE(testing::read_file(downloads / "flip.bin"), source);
    EXPECT_EQ(act(rig, shared.key, downloads, torrent::Recheck{}), done(shared.key, torrent::Recheck{}));
    // The peers are handed over once more, so the fetch does not depend on the connection having
    // survived the recheck.
    torrent::connect_torrent_peers(*session, shared.key, shared.swarm->seeders());
    // The piece list alone could still be the one from before the recheck; the file equals its
    // source only after the byte has been put right.
    EXPECT_TRUE(eventually([&] { return complete() && testing::read_file(downloads / "flip.bin") == source; }, 60s));
    // The seeder sent the piece again.
    EXPECT_TRUE(eventually([&] { return shared.swarm->uploaded().front() > sent_before.front(); }, 10s));
}

TEST(TorrentAction, ChosenFilesKeepAPausedRowOutOfTheWayAndARunningOneRunning) {
    ControlRig rig;
    // Pieces of 1 MiB: each file has its own; the second's data is missing.
    const torrent::ops_rig::OnDisk disk({1 << 20, 1 << 20});
    const fs::path folder = disk.folder.path();
    // Removed before the torrent is added, so the check leaves piece 1 missing and the torrent
    // stays live with work to do.
    fs::remove(folder / "disk.bin" / "part1.bin");
    auto session = rig.need();
    ASSERT_TRUE(session);
    const std::string key = rig.add_on_disk(disk, session);
    ASSERT_TRUE(eventually([&] { return torrent::engine_state(*session, key) == EngineState::Live; }, 20s));

    const torrent::ChooseFiles first_only{std::vector<std::uint64_t>{0}, false};
    EXPECT_EQ(act(rig, key, folder, first_only), done(key, first_only));
    EXPECT_EQ(torrent::engine_state(*session, key), EngineState::Live);  // only dropped a file

    // The second file is wanted again and its data is missing, so the torrent is unfinished: it
    // stays in the session, but paused.
    const torrent::ChooseFiles both_paused{std::vector<std::uint64_t>{0, 1}, true};
    EXPECT_EQ(act(rig, key, folder, both_paused), done(key, both_paused));
    EXPECT_TRUE(eventually([&] { return torrent::engine_state(*session, key) == EngineState::Paused; }, 10s));

    // Only the first file is wanted now and it is whole on disk, so nothing is left to fetch and
    // the torrent leaves the session with its data kept.
    const torrent::ChooseFiles first_paused{std::vector<std::uint64_t>{0}, true};
    EXPECT_EQ(act(rig, key, folder, first_paused), done(key, first_paused));
    EXPECT_FALSE(torrent::has_torrent(*session, key));  // finished with it: it left
    EXPECT_TRUE(fs::exists(folder / "disk.bin" / "part0.bin"));

    // The torrent has two files, 0 and 1, so index 7 names none. It is added again first because
    // the step before took it out; the refusal still comes as a single event, which act() checks.
    const torrent::ChooseFiles unknown{std::vector<std::uint64_t>{7}, false};
    ASSERT_TRUE(rig.run(torrent::add_torrent_to_session(session, {disk.metainfo, folder, {}, {}, false})));
    const auto refused = act(rig, key, folder, unknown);
    EXPECT_TRUE(std::holds_alternative<torrent::ActionFailed>(refused.outcome));
}

}  // namespace
}  // namespace harvel::app
