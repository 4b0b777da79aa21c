// The App's torrent controller: made on first use and its session stopped
// in order when the program's session ends.

#include <gtest/gtest.h>

#include <asio/co_spawn.hpp>
#include <asio/use_future.hpp>

#include "app/core/app.h"
#include "app/tests/app_rig.h"
#include "app/tests/torrent_control_rig.h"
#include "app/torrents/kept_torrents.h"
#include "app/torrents/torrent_transfer.h"
#include "torrent/session/lab_peers.h"
#include "torrent/watch/torrent_table.h"

namespace harvel::app {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

class TorrentAppTest : public test::AppRig {};

using control_rig::add_torrent_row;

TEST_F(TorrentAppTest, TheEndOfTheProgramsSessionStopsTheTorrentSessionInOrder) {
    auto app = make_app();
    TorrentControl* control = app->torrent_control();
    ASSERT_TRUE(control);
    EXPECT_EQ(app->torrent_control(), control);  // one for the App's life
    const auto torrents = folder.path() / "torrents";
    // Set before the start below, so that the session stays on 127.0.0.1.
    control->set_wanted_config(control_rig::loopback(torrents));
    auto started = asio::co_spawn(runtime->executor(), torrent::start_torrent_session(*control->handles(), {}),
                                  asio::use_future)
                       .get();
    ASSERT_TRUE(started) << started.error();
    // The exchange moves the shared pointer out of `started` and the temporary dies with this
    // statement, leaving the test a weak reference only. A strong one would keep the session alive
    // and expired() below could not become true.
    const std::weak_ptr<torrent::TorrentSession> session = *std::exchange(started, std::unexpected(std::string()));
    const auto began = std::chrono::steady_clock::now();
    ASSERT_TRUE(app->end_session());
    EXPECT_LT(std::chrono::steady_clock::now() - began, std::chrono::seconds(5));
    // The controller has to let go of the session and of its record of the start, and no task may
    // still hold a reference.
    EXPECT_EQ(control->session(), nullptr);
    EXPECT_EQ(control->handles()->started, std::nullopt);
    EXPECT_TRUE(session.expired());
}

TEST_F(TorrentAppTest, ATorrentRowRunsLikeAnyDownloadAndSharesOnlyWhenStartedWhole) {
    // Every session this test process starts stays on this computer.
    setenv("QRV_TEST_TORRENT_LOOPBACK", "", 1);
    // The switch counts only if it is set before it is first read in this process, so a late one
    // skips the test and no session is started with wider reach.
    if (!torrent::loopback_test_nodes()) GTEST_SKIP() << "a session started before the loopback mode was set";
    auto app = make_app();
    TorrentControl* control = app->torrent_control();
    ASSERT_TRUE(control);
    ASSERT_TRUE(control->torrents_folder());
    const torrent::ops_rig::OnDisk disk({1 << 20});  // its data on disk: complete once checked
    const std::uint64_t id = add_torrent_row(*app, disk);

    app->start_download(id, false);
    const model::Item* item = app->find_item(id);
    EXPECT_EQ(item->status, model::Status::Downloading) << item->error.value_or("");
    EXPECT_TRUE(test::log_has(*item, "Started"));
    EXPECT_TRUE(item->last_try);
    ASSERT_TRUE(torrent_transfer(*item));
    // The data is on disk, but the row has not counted any of it yet, so this start is an ordinary
    // download that ends when complete.
    EXPECT_FALSE(torrent_transfer(*item)->keeps_sharing());
    tick_until_idle(*app, id);
    // Looked up again after the ticks, so the test does not rely on the old pointer into the App's
    // items.
    item = app->find_item(id);
    EXPECT_EQ(item->status, model::Status::Complete) << item->error.value_or("");
    EXPECT_EQ(item->size, 1u << 20);
    EXPECT_EQ(item->downloaded, 1u << 20);
    auto session = control->session();
    ASSERT_TRUE(session);
    // Not sharing, the torrent leaves the session when done. That may come a little after the row
    // turns Complete, hence the wait.
    EXPECT_TRUE(control_rig::eventually([&] { return !torrent::has_torrent(*session, disk.key); }, 10s));

    // Started again with every byte there: it goes on sharing after its end.
    app->find_item(id)->status = model::Status::Stopped;
    // The row now counts 1048576 of 1048576 bytes, so this start resumes a whole download, and
    // that is what makes the transfer keep sharing.
    app->start_download(id, false);
    ASSERT_TRUE(torrent_transfer(*app->find_item(id)));
    EXPECT_TRUE(torrent_transfer(*app->find_item(id))->keeps_sharing());
    EXPECT_TRUE(test::log_has(*app->find_item(id), "Resumed"));
    tick_until_idle(*app, id);
    EXPECT_EQ(app->find_item(id)->status, model::Status::Complete) << app->find_item(id)->error.value_or("");
    // The row is Complete as before, yet this time the torrent is still in the session.
    EXPECT_TRUE(torrent::has_torrent(*session, disk.key));
}

TEST_F(TorrentAppTest, AFreshRowDownloadsFromTheSeederToCompleteByteExact) {
    setenv("QRV_TEST_TORRENT_LOOPBACK", "", 1);
    if (!torrent::loopback_test_nodes()) GTEST_SKIP() << "a session started before the loopback mode was set";
    const torrent::ops_rig::Shared shared("fresh.bin", {300000, 70000}, 1);
    ASSERT_TRUE(shared.swarm);
    // The start task hands the lab's peers to every torrent it adds.
    setenv("QRV_OFFSCREEN", "1", 1);
    // The seeder's address must be in the environment before lab_peers() is first read. Without it
    // the torrent would have no peer to fetch from, so the test skips when the list comes back
    // empty.
    setenv("QRV_TEST_LAB_PEERS", shared.swarm->seeders().front().c_str(), 1);
    if (torrent::lab_peers().empty()) GTEST_SKIP() << "the lab peers' switch was read before this test";
    auto app = make_app();
    TorrentControl* control = app->torrent_control();
    ASSERT_TRUE(control && control->torrents_folder());
    const fs::path downloads = folder.path() / "downloads";
    // The row below carries just a key and a folder, so the .torrent is put where the controller
    // keeps them, under the same key.
    control_rig::write_file(kept_torrent_path(*control->torrents_folder(), shared.key), shared.metainfo("fresh.bin"));
    model::Item row = model::Item::create(app->next_id++, *engine::Url::parse(magnet_link_for(shared.key, "fresh.bin")),
                                          downloads / "fresh.bin", {});
    row.torrent = model::TorrentSpec{};
    row.torrent->hash = shared.key;
    row.torrent->folder = downloads;
    app->items.push_back(std::move(row));
    const std::uint64_t id = app->items.back().id;

    app->start_download(id, false);
    EXPECT_TRUE(test::log_has(*app->find_item(id), "Started"));
    tick_until_idle(*app, id);
    const model::Item* item = app->find_item(id);
    EXPECT_EQ(item->status, model::Status::Complete) << item->error.value_or("");
    // The sum of both files: 300000 + 70000.
    EXPECT_EQ(item->size, 370000u);
    EXPECT_EQ(item->downloaded, 370000u);
    for (const char* file : {"part0.bin", "part1.bin"}) {
        EXPECT_EQ(testing::read_file(downloads / "fresh.bin" / file),
                  testing::read_file(shared.payload.path() / "fresh.bin" / file));
    }
    // The environment belongs to the whole process, so this test's seeder is taken out of it for
    // the tests that follow.
    unsetenv("QRV_TEST_LAB_PEERS");
}

TEST_F(TorrentAppTest, PieceOrderSwitchesReachTheRunningTorrent) {
    setenv("QRV_TEST_TORRENT_LOOPBACK", "", 1);
    if (!torrent::loopback_test_nodes()) GTEST_SKIP() << "a session started before the loopback mode was set";
    auto app = make_app();
    TorrentControl* control = app->torrent_control();
    ASSERT_TRUE(control && control->torrents_folder());
    const torrent::ops_rig::OnDisk disk({1 << 20});
    const std::uint64_t id = add_torrent_row(*app, disk);
    // The data is already whole, so without sharing the torrent would leave the session once
    // checked and there would be no mode left to read.
    app->settings.torrent_keep_sharing = true;
    app->start_download(id, false);
    const TorrentTransfer* transfer = torrent_transfer(*app->find_item(id));
    ASSERT_TRUE(transfer);
    // start_download returns before the session is up; the transfer has it only later.
    ASSERT_TRUE(control_rig::eventually([&] { return transfer->session() != nullptr; }, 20s));
    const auto session = transfer->session();
    // One press of a switch: which one, the row's two flags after it, and the mode the session's
    // torrent must then have.
    struct Step {
        bool ends_first;  // else "Download in order"
        bool in_order;
        bool ends;
        std::uint8_t mode;
    };
    // The steps build on each other from both flags off, so their order matters. In order alone
    // gives mode 0, both flags give 1, and without in order it is 2 whatever the other flag says:
    // the fourth step turns ends_first off and the mode stays at 2.
    const Step steps[] = {{false, true, false, 0}, {true, true, true, 1}, {false, false, true, 2}, {true, false, false, 2},
                          {false, true, false, 0}};
    for (const Step& step : steps) {
        app->toggle_piece_order(id, step.ends_first);
        EXPECT_EQ(app->find_item(id)->torrent->in_order, step.in_order);
        EXPECT_EQ(app->find_item(id)->torrent->ends_first, step.ends);
        // The row's flags change within the call, but the session follows on its own threads, so
        // the mode is polled. The cast prints a number, as a uint8_t would print as a character.
        EXPECT_TRUE(control_rig::eventually([&] { return torrent::torrent_mode(*session, disk.key) == step.mode; }, 10s))
            << int(step.mode);
    }
    // A sharing torrent is stopped and ticked to idle here, before the folder with its data is
    // destroyed.
    app->stop_download(id);
    tick_until_idle(*app, id);
}

}  // namespace
}  // namespace harvel::app
