// A torrent row's start task against real loopback sessions: resumed when
// the session restored it, added again from its kept file otherwise, its
// limits and piece order given, its failures in the row's words.

#include "app/torrents/torrent_start.h"

#include <thread>

#include "app/tests/torrent_control_rig.h"
#include "engine/async/runtime.h"
#include "torrent/session/session_runtime.h"
#include "torrent/tests/engine_peek.h"

namespace harvel::app {
namespace {

using namespace control_rig;  // with fs, the time literals, EngineState and eventually

// Runs one start task through the rig, then copies the state it left in the cells. The copy is
// taken under state_lock, and the lock is gone once the caller looks at the result. An empty
// `listed` tells the task that the session restored nothing, so the torrent has to be added;
// passing the key leads to a resume.
TorrentTaskState run_start(ControlRig& rig, const std::string& key, const fs::path& folder,
                           const std::shared_ptr<TorrentCells>& cells, torrent::ListedKeys listed = {}) {
    rig.run(start_task(rig.control.handles(), std::move(listed), {key, folder, std::nullopt, rig.torrents}, cells));
    const std::scoped_lock lock(cells->state_lock);
    return cells->state;
}

// Gives null for every state but TorrentRunning, so a test can assert on the result without first
// asking which state it got.
torrent::SharedSession running(const TorrentTaskState& state) {
    const auto* on = std::get_if<TorrentRunning>(&state);
    return on ? on->session : nullptr;
}

// Uses two sessions of one rig in turn: the first adds the torrent and ends, and the second has to
// bring it back when the start task names its key as listed.
TEST(TorrentStart, ATorrentTheSessionRestoredIsResumedWithItsPieceOrderFirst) {
    ControlRig rig;
    const torrent::ops_rig::OnDisk disk({40000, 30000});
    std::string key;
    {
        auto first = rig.need();
        ASSERT_TRUE(first);
        key = rig.add_on_disk(disk, first);
        ASSERT_TRUE(eventually([&] { return torrent::engine_state(*first, key) == EngineState::Live; }, 20s));
        rig.control.drop_session();
        // The control has let go of the session one line above, and the exchange gives up the
        // test's own reference too. A copy left in `first` would keep the old session alive while
        // the rig waits for its end.
        ASSERT_TRUE(rig.session_ends(std::exchange(first, nullptr)));
    }
    auto cells = std::make_shared<TorrentCells>();
    // Set before the task runs, because the task takes the piece order from the cells. The session
    // reports it back as mode 0 below.
    cells->piece_order = 0;
    const auto state = run_start(rig, key, disk.folder.path(), cells, {key});
    const auto session = running(state);
    ASSERT_TRUE(session);
    EXPECT_EQ(torrent::torrent_mode(*session, key), 0);
    EXPECT_TRUE(eventually([&] { return torrent::engine_state(*session, key) == EngineState::Live; }, 20s));
    // Comparing the full list shows that resuming left one entry and did not add the torrent a
    // second time.
    EXPECT_EQ(torrent::engine_keys(*session), std::vector<std::string>{key});
}

TEST(TorrentStart, AForgottenTorrentIsAddedAgainFromItsKeptFileOffTheCallersThread) {
    ControlRig rig;
    const torrent::ops_rig::Shared shared("again.bin", {60000}, 1);
    ASSERT_TRUE(shared.swarm);
    const fs::path downloads = rig.folder.path() / "downloads";
    // Has to be on the disk before the task runs: with no listed key and no address, this file is
    // the task's one source for the torrent. Without it the row fails, as the last case of the
    // limits test shows.
    write_file(kept_torrent_path(rig.torrents, shared.key), shared.metainfo("again.bin"));
    // Opened before the start so that the hook is in place when the torrent is added. The task
    // must then use this same session, which the comparison after the run checks.
    auto session = rig.need();
    ASSERT_TRUE(session);
    std::thread::id adding;
    // The hook is told of both entering and leaving the add; the thread is noted on entering.
    torrent::session_runtime(*session).add_hook = [&adding](bool entering) {
        if (entering) adding = std::this_thread::get_id();
    };
    auto cells = std::make_shared<TorrentCells>();
    const auto state = run_start(rig, shared.key, downloads, cells);
    ASSERT_EQ(running(state), session);
    // A default id belongs to no thread, so this proves that the hook ran. The next check alone
    // would also pass if it had never been called.
    EXPECT_NE(adding, std::thread::id());
    EXPECT_NE(adding, std::this_thread::get_id());
    torrent::connect_torrent_peers(*session, shared.key, shared.swarm->seeders());
    EXPECT_TRUE(eventually([&] {
        const auto pieces = torrent::peek::have_pieces(*session, shared.key);
        // all_of is true for an empty range, so a torrent whose pieces are not known yet would
        // count as complete without the first test.
        return !pieces.empty() && std::ranges::all_of(pieces, [](bool have) { return have; });
    }, 60s));
    EXPECT_EQ(testing::read_file(downloads / "again.bin"), testing::read_file(shared.payload.path() / "again.bin"));
}

// The peers a row's address names are the torrent's first peers, whether
// its .torrent is kept or (a magnet row just added) looked up through them
// first, kept and handed to the row.
TEST(TorrentStart, TheAddressesPeersAreCalledAndAMagnetWithoutAKeptFileIsLookedUpAndKept) {
    for (const bool kept : {true, false}) {
        SCOPED_TRACE(kept ? "kept .torrent" : "magnet row");
        ControlRig rig;
        const torrent::ops_rig::Shared shared("hint.bin", {60000}, 1);
        ASSERT_TRUE(shared.swarm);
        const fs::path downloads = rig.folder.path() / "downloads";
        if (kept) write_file(kept_torrent_path(rig.torrents, shared.key), shared.metainfo("hint.bin"));
        auto cells = std::make_shared<TorrentCells>();
        TorrentStart start{shared.key, downloads, std::nullopt, rig.torrents};
        // The x.pe parameter carries the seeder's address. Nothing here calls
        // connect_torrent_peers, so the download can finish only if the task takes the peer from
        // the address.
        start.address = "magnet:?xt=urn:btih:" + shared.key + "&x.pe=" + shared.swarm->seeders().at(0);
        rig.run(start_task(rig.control.handles(), {}, std::move(start), cells));
        // The lambda ends the lock with the read, so state_lock is not held through the wait of up
        // to a minute that follows.
        const auto session = [&] {
            const std::scoped_lock lock(cells->state_lock);
            return running(cells->state);
        }();
        ASSERT_TRUE(session);
        EXPECT_TRUE(eventually([&] {
            const auto pieces = torrent::peek::have_pieces(*session, shared.key);
            return !pieces.empty() && std::ranges::all_of(pieces, [](bool have) { return have; });
        }, 60s)) << "no peer but the address's";
        EXPECT_EQ(testing::read_file(downloads / "hint.bin"), testing::read_file(shared.payload.path() / "hint.bin"));
        // For the magnet row nothing was written beforehand, so a file with content here comes
        // from the look-up.
        EXPECT_EQ(testing::read_file(kept_torrent_path(rig.torrents, shared.key)).empty(), false);
        // The listing and looking_up have a lock of their own, apart from the state_lock used
        // above. The flag must be off again after the task, whether or not it had to look anything
        // up.
        const std::scoped_lock lock(cells->listing_lock);
        EXPECT_FALSE(cells->looking_up);
        EXPECT_EQ(cells->listing.has_value(), !kept) << "only a look-up hands the row its listing";
        if (cells->listing) {
            EXPECT_EQ(cells->listing->name, "hint.bin");
        }
    }
}

TEST(TorrentStart, OwnLimitsAndFailuresAsTheRowShowsThem) {
    // `failed` decides what is checked: with a text the state must be TorrentFailed and the limits
    // go unread, without one the session's own limits are compared.
    struct Case {
        const char* name;
        OwnLimits limits;
        bool kept;
        std::optional<std::uint32_t> download;  // in the session
        std::optional<std::uint32_t> upload;
        std::optional<std::string> failed;
    };
    for (const Case& c : {
             // Each limit is a switch followed by a number. {true, 1} reaches the session as
             // 16384, the least it is given, while {false, 50000} reaches it as no limit, the
             // number being ignored.
             Case{"one byte a second is the least", {true, 1, true, 1}, true, 16384, 16384, std::nullopt},
             Case{"off is none", {false, 50000, false, 70000}, true, std::nullopt, std::nullopt, std::nullopt},
             Case{"the kept file is gone", {}, false, std::nullopt, std::nullopt,
                  "the .torrent file kept for it is gone"},
         }) {
        SCOPED_TRACE(c.name);
        ControlRig rig;
        const torrent::ops_rig::OnDisk disk({40000});
        if (c.kept) write_file(kept_torrent_path(rig.torrents, disk.key), disk.metainfo);
        auto cells = std::make_shared<TorrentCells>();
        cells->limits = c.limits;  // stored while the task still waits
        const auto state = run_start(rig, disk.key, disk.folder.path(), cells);
        if (c.failed) {
            const auto* failed = std::get_if<TorrentFailed>(&state);
            ASSERT_TRUE(failed);
            EXPECT_EQ(failed->error, *c.failed);
            continue;
        }
        const auto session = running(state);
        ASSERT_TRUE(session);
        // Two optionals are nested here: the outer one must hold a value, and an empty download or
        // upload inside it means that this direction is not limited.
        const auto limits = torrent::torrent_limits(*session, disk.key);
        ASSERT_TRUE(limits);
        EXPECT_EQ(limits->download, c.download);
        EXPECT_EQ(limits->upload, c.upload);
    }
}

}  // namespace
}  // namespace harvel::app
