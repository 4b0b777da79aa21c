// A finished torrent renamed after the fact through the controller, against
// real loopback sessions and swarms: taken out, renamed on disk and, when it
// goes on sharing, back at the new place with its pieces, limits and mode.

#include "app/torrents/torrent_rename.h"

#include "app/tests/torrent_control_rig.h"
#include "torrent/tests/engine_peek.h"

namespace harvel::app {
namespace {

using namespace control_rig;  // with fs, the time literals, EngineState and eventually

bool all_pieces(torrent::TorrentSession& session, const std::string& key) {
    const auto pieces = torrent::peek::have_pieces(session, key);
    // all_of is true for an empty range, so a torrent with no pieces to report would pass as
    // complete without the first test.
    return !pieces.empty() && std::ranges::all_of(pieces, [](bool have) { return have; });
}

// The rename asked as the deferred rename asks it, and its answer awaited.
std::optional<TorrentRenamed> rename_row(ControlRig& rig, const std::string& key, const fs::path& folder,
                                         const fs::path& source, const std::string& name, bool is_folder,
                                         bool keep_sharing, const std::function<void()>& after_plan = {}) {
    // The plan is made before after_plan runs, which lets a test change the disk between the
    // choice of the new name and the rename itself.
    auto plan = plan_rename(source, name, is_folder);
    EXPECT_TRUE(plan);
    // EXPECT_TRUE does not leave the function, and the plan is dereferenced below.
    if (!plan) return std::nullopt;
    if (after_plan) after_plan();
    model::TorrentSpec row_torrent;
    row_torrent.hash = key;
    row_torrent.folder = folder;
    auto reply = ResultSlot<TorrentRenamed>::make_empty();
    // relist returns the plan when it does not take the rename on. An empty return means the
    // rename was accepted and its outcome will arrive through reply.
    EXPECT_EQ(rig.control.relist({key}, row_torrent, source, std::move(*plan), is_folder, keep_sharing, reply), std::nullopt);
    auto answer = reply->take_within(30s);
    // The key has to be released by the time the answer can be taken, so that whoever gets the
    // answer can act on the torrent at once.
    EXPECT_FALSE(rig.control.is_busy(key));
    return answer;
}

TEST(TorrentRename, ASharingFolderComesBackAtItsNewNameAndALeecherGetsItFromUsAlone) {
    ControlRig rig;
    const fs::path downloads = rig.folder.path() / "downloads";
    // Held in an optional so that reset() can end the swarm halfway through the test while the
    // session runs on.
    std::optional<torrent::ops_rig::Shared> shared(std::in_place, "pack", std::vector<std::uint64_t>{70000, 30000}, 1);
    ASSERT_TRUE(shared->swarm);
    const std::string key = shared->key;
    // The key and the metainfo are copied out because both are used after shared is gone.
    const std::string metainfo = shared->metainfo("pack");
    const fs::path torrent_file = rig.folder.path() / "pack.torrent";
    write_file(torrent_file, metainfo);
    auto session = rig.need({key});
    ASSERT_TRUE(session);
    ASSERT_TRUE(rig.run(torrent::add_torrent_to_session(session, {metainfo, downloads, {}, shared->swarm->seeders(), false})));
    // The swarm must not go before this holds: with no other source, a piece still missing then
    // could not arrive later.
    ASSERT_TRUE(eventually([&] { return all_pieces(*session, key); }, 60s));
    // These calls return an error when there is one, so false is success. The limits are set
    // before the rename to show that they are carried over to the torrent put back afterwards.
    ASSERT_FALSE(torrent::set_torrent_limits(*session, key, true, 40000, true, 50000));
    ASSERT_FALSE(torrent::set_torrent_mode(*session, key, 0));
    write_file(kept_torrent_path(rig.torrents, key), metainfo);
    shared.reset();  // from here on only we have the data
    // Counting starts once the download is complete, so the checks of arriving pieces stay out of
    // it and 0 can be expected after the rename.
    const auto checks = torrent::peek::count_data_checks(*session, key);

    const auto renamed = rename_row(rig, key, downloads, downloads / "pack", "Renamed", true, true);
    ASSERT_TRUE(renamed);
    EXPECT_EQ(renamed->error, std::nullopt);
    EXPECT_EQ(renamed->path, downloads / "Renamed");
    EXPECT_FALSE(fs::exists(downloads / "pack"));
    EXPECT_TRUE(fs::exists(downloads / "Renamed" / "part0.bin"));
    // Back with every piece (once the engine has read the resume data), none checked again.
    EXPECT_TRUE(eventually([&] { return all_pieces(*session, key); }, 10s));
    EXPECT_EQ(checks->load(), 0);
    const auto state = torrent::engine_state(*session, key);
    ASSERT_TRUE(state);
    EXPECT_NE(*state, EngineState::Checking);
    const auto limits = torrent::torrent_limits(*session, key);
    ASSERT_TRUE(limits);
    EXPECT_EQ(limits->download, 40000u);
    EXPECT_EQ(limits->upload, 50000u);
    EXPECT_EQ(torrent::torrent_mode(*session, key), 0);

    testing::SwarmPlan plan;
    plan.leechers.push_back({"127.31.0.1", torrent_file});
    auto leecher = testing::TorrentSwarm::start(plan);
    ASSERT_TRUE(leecher) << leecher.error();
    // The session is told of the leecher here, after the rename, so what the leecher gets is read
    // from the files at their new place.
    torrent::connect_torrent_peers(*session, key, (*leecher)->leechers());
    EXPECT_TRUE(eventually([&] {
        const auto got = (*leecher)->downloaded();
        // 70000 + 30000 = 100000 bytes, both files whole.
        return !got.empty() && got[0] >= 100000;
    }, 60s));
    // Looked at again after the upload: serving pieces from the renamed folder must not have set
    // off a data check either.
    EXPECT_EQ(checks->load(), 0);
}

TEST(TorrentRename, ARenameTakesTheTorrentOutAndPutsItBackOnlyWhereItIsToShare) {
    struct Case {
        const char* name;
        std::vector<std::uint64_t> sizes;  // one: a single file
        bool keep_sharing;
        bool target_taken;
        // Stands for a rename that can't be done: the old name stays, and the torrent still has to
        // return to the session.
        bool busy_for_good;  // every try on disk fails
        bool back_in_session;
        const char* lands_at;  // under the folder
    };
    // Sharing asked for brings the torrent back whether the rename went as planned, took another
    // name or failed. The first case, not sharing, is renamed and stays out. A null lands_at means
    // the old path is kept.
    for (const Case& c : {
             Case{"not sharing", {40000, 20000}, false, false, false, false, "New"},
             Case{"a single file", {40000}, true, false, false, false, "New.bin"},
             Case{"the name is taken", {40000, 20000}, true, true, false, true, "New (1)"},
             Case{"the disk keeps refusing", {40000, 20000}, true, false, true, true, nullptr},
         }) {
        SCOPED_TRACE(c.name);
        ControlRig rig;
        const torrent::ops_rig::OnDisk disk(c.sizes);
        const fs::path folder = disk.folder.path();
        auto session = rig.need();
        ASSERT_TRUE(session);
        const std::string key = rig.add_on_disk(disk, session);
        // Renamed as a finished row is: its data check over, not only its pieces held.
        ASSERT_TRUE(eventually([&] {
            return all_pieces(*session, key) && torrent::engine_state(*session, key) == EngineState::Live;
        }, 30s));
        // Taken after the wait above, so the check done at the add is not counted.
        const auto checks = torrent::peek::count_data_checks(*session, key);
        // One size gives a plain file named disk.bin, several give a folder of that name. The new
        // name and the is_folder flag have to follow.
        const bool single = c.sizes.size() == 1;
        int tries = 0;
        if (c.busy_for_good) {
            rig.control.rename_step = [&tries](const fs::path&, PlannedRename, bool) -> std::expected<fs::path, i18n::IoError> {
                ++tries;
                return std::unexpected(i18n::IoError::from_errno(EBUSY));
            };
        }
        // Taken between the plan and the rename: the task moves on to a numbered name.
        const auto take_target = [&] {
            // Created after the plan chose "New", so the rename meets a name that was free a
            // moment before and ends at "New (1)".
            if (c.target_taken) fs::create_directories(folder / "New");
        };
        const auto renamed = rename_row(rig, key, folder, folder / "disk.bin", single ? "New.bin" : "New", !single,
                                        c.keep_sharing, take_target);
        ASSERT_TRUE(renamed);
        // Asked directly, without waiting: the torrent must already be back, or stay out, when the
        // answer arrives.
        EXPECT_EQ(torrent::has_torrent(*session, key), c.back_in_session);
        if (c.lands_at) {
            EXPECT_EQ(renamed->path, folder / c.lands_at);
            EXPECT_EQ(renamed->error, std::nullopt);
            EXPECT_TRUE(fs::exists(folder / c.lands_at));
            EXPECT_FALSE(fs::exists(folder / "disk.bin"));
        } else {
            // A busy disk is tried six times before the rename gives up and reports the last
            // error, with no new path.
            EXPECT_EQ(tries, 6);
            EXPECT_EQ(renamed->path, std::nullopt);
            EXPECT_EQ(renamed->error, i18n::IoError::from_errno(EBUSY).text);
            EXPECT_TRUE(fs::exists(folder / "disk.bin" / "part0.bin"));
        }
        if (c.back_in_session) {
            // The torrent is listed at once, but its pieces show only after the engine has read
            // the resume data, so this one waits.
            EXPECT_TRUE(eventually([&] { return all_pieces(*session, key); }, 10s));
            EXPECT_TRUE(eventually([&] { return torrent::engine_state(*session, key) == EngineState::Live; }, 10s));
            EXPECT_EQ(checks->load(), 0);
        }
    }
}

TEST(TorrentRename, ARenameAskedWhileATaskWorksOnTheTorrentIsHandedBackAndHappensLater) {
    ControlRig rig;
    const torrent::ops_rig::OnDisk disk({30000, 20000});
    const fs::path folder = disk.folder.path();
    auto session = rig.need();
    ASSERT_TRUE(session);
    const std::string key = rig.add_on_disk(disk, session);
    {
        // The set is shared with the tasks and is changed under its lock. The block ends the lock
        // before relist is called below. Marking the key by hand keeps the torrent busy without
        // depending on how long a real action takes.
        const std::scoped_lock lock(rig.control.handles()->flight_lock);
        rig.control.handles()->in_flight.insert(key);  // an action runs on it
    }
    model::TorrentSpec row_torrent;
    row_torrent.hash = key;
    row_torrent.folder = folder;
    auto plan = plan_rename(folder / "disk.bin", "Later", true);
    ASSERT_TRUE(plan);
    auto reply = ResultSlot<TorrentRenamed>::make_empty();
    auto handed = rig.control.relist({key}, row_torrent, folder / "disk.bin", std::move(*plan), true, true, reply);
    // A value here is the refusal: the plan moved into relist comes back, its target unchanged,
    // and the disk is untouched.
    ASSERT_TRUE(handed);
    EXPECT_EQ(handed->target, folder / "Later");
    EXPECT_TRUE(fs::exists(folder / "disk.bin"));
    {
        const std::scoped_lock lock(rig.control.handles()->flight_lock);
        rig.control.handles()->in_flight.erase(key);
    }
    // Asked again with the record it got back.
    EXPECT_EQ(rig.control.relist({key}, row_torrent, folder / "disk.bin", std::move(*handed), true, true, reply), std::nullopt);
    // The same reply slot serves both calls: the refused one left no answer in it, so what is
    // taken here belongs to the second.
    const auto renamed = reply->take_within(30s);
    ASSERT_TRUE(renamed);
    EXPECT_EQ(renamed->path, folder / "Later");
    EXPECT_TRUE(fs::exists(folder / "Later" / "part0.bin"));
}

}  // namespace
}  // namespace harvel::app
