// A kept blocklist in a real session on loopback: of two seeders the one
// in a blocked range never sends a byte, and the torrent still lands whole
// from the other.

#include <asio/co_spawn.hpp>
#include <asio/use_future.hpp>

#include <gtest/gtest.h>

#include <thread>

#include "engine/async/runtime.h"
#include "testing/temp_folder.h"
#include "testing/torrent_swarm.h"
#include "torrent/session/engine_calls.h"
#include "torrent/session/session_runtime.h"
#include "torrent/session/torrent_ops.h"
#include "torrent/session/torrent_session.h"
#include "torrent/tests/fixture_rig.h"
#include "torrent/tests/log_capture.h"
#include "torrent/tests/run_on.h"
#include "torrent/watch/torrent_table.h"

namespace harvel::torrent {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

using test::run_on;

TEST(BlocklistSession, APeerInABlockedRangeIsNeverTalkedTo) {
    const testing::TempFolder payload;
    const auto key = testing::make_swarm_torrent(payload.path(), "guarded.bin", {300000});
    ASSERT_TRUE(key) << key.error();
    const fs::path torrent = payload.path() / "guarded.bin.torrent";
    auto swarm = testing::TorrentSwarm::start(
        {{}, {{"127.4.0.1", torrent, payload.path()}, {"127.5.0.1", torrent, payload.path()}}, {}});
    ASSERT_TRUE(swarm) << swarm.error();

    const testing::TempFolder folder;
    const fs::path torrents = folder.path() / "torrents";
    fs::create_directories(torrents);
    testing::write_file(torrents / "blocklist.p2p", "qrv:127.5.0.0-127.5.0.255\nqrv:2001:db8::-2001:db8::ffff\n");
    engine::Runtime runtime{2};
    SessionHandles handles(runtime.executor());
    SessionConfig config;
    config.folder = torrents;
    config.blocklist = torrents / "blocklist.p2p";
    config.dht = false;
    config.local_only = true;
    handles.wanted = config;
    // Set up ahead of the start, so that the line logged while the list is loaded is caught.
    const rig::LogCapture log("qrv_torrent");
    const auto session = run_on(runtime, start_torrent_session(handles, {}));
    ASSERT_TRUE(session) << session.error();
    EXPECT_TRUE(log.has("torrents: the peer blocklist holds 2 address ranges (0 lines skipped)")) << log.all();

    const fs::path downloads = folder.path() / "downloads";
    // The swarm's own seeders are handed over with the torrent, since DHT is off and the session
    // should not have to find them.
    const auto added = run_on(runtime, add_torrent_to_session(*session, {testing::read_file(torrent), downloads, {},
                                                                         (*swarm)->seeders(), false}));
    ASSERT_TRUE(added) << torrent_error_display(added.error());
    TorrentTable& table = session_table(**session);
    // One deadline covers both waits below, so a slow download leaves less time for the counters.
    const auto deadline = std::chrono::steady_clock::now() + 60s;
    for (;;) {
        const auto snapshot = torrent_snapshot(table, *added);
        // The snapshot can be empty, so it is tested before its phase is read.
        if (snapshot && snapshot->phase == 2) break;
        ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "the torrent never finished";
        std::this_thread::sleep_for(50ms);
    }
    EXPECT_EQ(rig::sha256_of_file(downloads / "guarded.bin"), rig::sha256_of_file(payload.path() / "guarded.bin"));
    // The counters come every 100 ms: wait for the open seeder's to show.
    std::vector<std::uint64_t> uploaded;
    do {
        std::this_thread::sleep_for(100ms);
        // Running out of time only ends this loop; the check on the open seeder after it is what
        // fails then.
        uploaded = (*swarm)->uploaded();
    } while (uploaded.at(0) == 0 && std::chrono::steady_clock::now() < deadline);
    EXPECT_GT(uploaded.at(0), 0u);
    // Taken from the same reading that shows the open seeder's bytes, so this zero does not merely
    // come from counters that had yet to arrive.
    EXPECT_EQ(uploaded.at(1), 0u) << "the blocked seeder sent bytes";
    // The stop is a coroutine that needs the runtime's threads, so it is run to its end before the
    // handles and the runtime go.
    run_on(runtime, stop_torrent_session(handles));
}

}  // namespace
}  // namespace harvel::torrent
