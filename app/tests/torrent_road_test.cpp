// Torrents reaching the App from outside: a row in the answer, kept with
// its .torrent by its start, never written into files already there; the frame's torrent step: the
// sharing goals, the counters' marks on the list, a sharing row's peers
// and upload speed, the end of a data check, a stalled check and the file
// choice made during it, an idle session let go.

#include <gtest/gtest.h>

#include <asio/co_spawn.hpp>
#include <asio/use_future.hpp>

#include <fstream>

#include "app/core/app.h"
#include "app/core/row_texts.h"
#include "app/helpers/torrent_rows.h"
#include "app/mainlist/sort_key.h"
#include "app/tests/app_rig.h"
#include "app/tests/torrent_control_rig.h"
#include "app/torrents/kept_torrents.h"
#include "app/torrents/torrent_control.h"
#include "i18n/ui_numbers.h"
#include "ipc/data_dir.h"
#include "model/categories/category_folders.h"
#include "model/display_texts.h"
#include "testing/torrent_swarm.h"
#include "torrent/metainfo/metainfo.h"
#include "torrent/session/engine_calls.h"
#include "torrent/session/lab_peers.h"
#include "torrent/tests/engine_peek.h"
#include "torrent/watch/torrent_table.h"
#include "torrent/trackers/magnet_trackers.h"
#include "app/adds/add_answer.h"

namespace harvel::app {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// A test that needs a session calls own_session first and road_app after it, so the environment is
// set before the App and its session exist.
class TorrentRoad : public test::AppRig {
protected:
    // Every session stays on this computer and keeps its records in the
    // test's own data folder.
    bool own_session() {
        // The last argument makes setenv replace a value that is already there.
        setenv("QRV_TEST_TORRENT_LOOPBACK", "", 1);
        setenv("QRV_DATA_DIR", (folder.path() / "data").c_str(), 1);
        // Both settings are read back instead of trusted: when one was already read earlier in the
        // process, the new value does not show here, and the test skips itself rather than work in
        // a data folder that is not its own.
        return torrent::loopback_test_nodes() && ipc::data_dir() == folder.path() / "data";
    }
    std::unique_ptr<App> road_app(std::shared_ptr<Clock> with_clock = system_clock()) {
        // A test that measures time passes a clock it moves by hand; the others run on the system
        // clock.
        auto app = make_app({}, std::move(with_clock));
        app->downloads_folder = folder.path() / "downloads";
        app->windowless = true;
        return app;
    }
    // Worked out from the App's current folders and settings, so the expected path follows what
    // the App itself would use for the category.
    fs::path torrents_category(const App& app) const {
        return model::category_folder(model::Category{model::CategoryKind::Torrents}, app.downloads_folder,
                                      app.settings.category_dirs);
    }
    // Download Now of every file of `info` into this test's folder.
    AddTorrentOutcome started_here(torrent::TorrentInfo info) const {
        // The folder is the test's own and not the category's, so a test can lay data there before
        // the add. No list of files stands for every file.
        return {.queue = std::nullopt,
                .torrent = std::move(info),
                .new_name = std::nullopt,
                .folder = folder.path(),
                .files = std::nullopt,
                .category = model::Category{model::CategoryKind::Torrents},
                .start = true,
                .from_magnet = false,
                .in_order = false,
                .quiet = true};
    }
    // Started once its .torrent, written by the list saver, is on the disk.
    static bool starts(App& app, std::uint64_t id) {
        // The row may need several passes, since the .torrent has to be saved before the job is
        // made. The row must exist: find_item's result is used unchecked.
        return control_rig::eventually(
            [&] {
                app.run_command();
                return static_cast<bool>(app.find_item(id)->job);
            },
            30s);
    }
    static ipc::IpcRequest device_torrent(const std::string& bytes, bool later) {
        ipc::IpcRequest request;
        request.from_remote = true;
        request.url = "https://example.com/also-an-address";  // the payload wins
        request.torrent_bytes = bytes;
        // With later the row is filed and waits for start_download; without it the row is started
        // by the add itself.
        request.later = later;
        return request;
    }
};

TEST_F(TorrentRoad, ADevicesTorrentIsARowInItsAnswerRefusedWhenListedAndNeverWritesIntoFilesThere) {
    if (!own_session()) GTEST_SKIP() << "a session or the data folder was chosen before this test";
    auto app = road_app();
    const torrent::ops_rig::OnDisk first({1 << 20});
    // Two files make this torrent a folder named disk.bin, so one of its files can be put in its
    // way further down.
    const torrent::ops_rig::OnDisk second({1 << 20, 1 << 19});

    const std::string answer = app->add_remote_download(device_torrent(first.metainfo, true));
    // No pass has run since the request, so the row can't have come from later work.
    ASSERT_EQ(app->items.size(), 1u) << "the row comes with the answer";
    const std::uint64_t id = app->items.front().id;
    EXPECT_EQ(answer, add_answer(id));
    {
        const model::Item& row = app->items.front();
        ASSERT_TRUE(row.torrent);
        EXPECT_EQ(row.torrent->hash, first.key);
        EXPECT_EQ(row.torrent->folder, torrents_category(*app));
        EXPECT_EQ(row.dest, torrents_category(*app) / "disk.bin");
        // The row came from .torrent bytes, yet its address is a magnet link built from the hash
        // and the name. The web address sent along in the request is not used.
        EXPECT_EQ(row.url.text(), magnet_link_for(first.key, "disk.bin"));
        EXPECT_EQ(row.category, model::Category{model::CategoryKind::Torrents});
        EXPECT_EQ(row.size, 1u << 20);
        EXPECT_TRUE(test::log_has(row, "Added from a torrent file"));
        EXPECT_FALSE(row.job) << "filed for later";
        EXPECT_EQ(app->queues.front().items, std::vector<std::uint64_t>{row.id});
    }
    // Its start keeps the .torrent it came with.
    app->start_download(id, false);
    const fs::path kept_path = kept_torrent_path(*app->torrent_control()->torrents_folder(), first.key);
    // The passes are part of the wait: the file is written by work that the App's own steps set
    // going.
    ASSERT_TRUE(control_rig::eventually(
        [&] {
            app->run_command();
            return fs::exists(kept_path);
        },
        60s));
    std::ifstream kept(kept_path, std::ios::binary);
    // Opened as binary and compared whole, since the kept file must be the bytes that were sent
    // and not a rewritten form of them.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), first.metainfo);
    app->stop_download(id);

    // The same torrent again: refused, its asker told why.
    const std::string again = app->add_remote_download(device_torrent(first.metainfo, true));
    // The row was stopped just above, so a stopped torrent still counts as listed.
    EXPECT_NE(again.find(R"("code":"refused-torrent")"), std::string::npos) << again;
    EXPECT_NE(again.find("disk.bin: this torrent is in the list already"), std::string::npos) << again;
    EXPECT_EQ(app->items.size(), 1u);

    // Another whose file lies in the folder already: a row whose start
    // ends in Error naming it, the file as it was.
    const fs::path mine = torrents_category(*app) / "disk.bin" / "part1.bin";
    // The file has to be there before the add, because this request is not for later and its start
    // looks at the folder.
    fs::create_directories(mine.parent_path());
    std::ofstream(mine) << "mine";
    const std::string there = app->add_remote_download(device_torrent(second.metainfo, false));
    ASSERT_EQ(app->items.size(), 2u) << there;
    const std::uint64_t there_id = app->items.back().id;
    // The add itself succeeds and has a row; the refusal comes from the start, so passes are run
    // until the status turns.
    ASSERT_TRUE(control_rig::eventually(
        [&] {
            app->run_command();
            return app->find_item(there_id)->status == model::Status::Error;
        },
        60s));
    // part0.bin is not in the folder, so the message names the one file that is in the way.
    EXPECT_EQ(app->find_item(there_id)->error,
              mine.string() + " is already there, and the torrent would write into it");
    EXPECT_EQ(testing::read_file(mine), "mine");

    // Bytes that are no torrent, or a torrent whose name climbs out of its
    // folder: refused in the answer itself, nothing added.
    const std::string pieces = "6:pieces20:" + std::string(20, 'x');
    // The first input is plain text, the second a dictionary that ends after its key "info" with
    // no value.
    for (const std::string& refused : {std::string("not bencoded"), std::string("d4:infoe"),
                                       "d4:infod6:lengthi1e4:name2:..12:piece lengthi16384e" + pieces + "ee"}) {
        SCOPED_TRACE(refused);
        const std::string refusal = app->add_remote_download(device_torrent(refused, false));
        EXPECT_NE(refusal.find(R"("code":"refused-torrent")"), std::string::npos) << refusal;
        EXPECT_EQ(app->items.size(), 2u);
    }
}

// A magnet link from a paired device is a row in its answer; the row's
// start looks its file list up through the link's only peer, keeps the
// .torrent, fills the row in and downloads it from that peer.
TEST_F(TorrentRoad, AMagnetIsARowInItsAnswerThatItsStartFillsInAndDownloadsFromTheLinksPeer) {
    if (!own_session()) GTEST_SKIP() << "a session or the data folder was chosen before this test";
    // The swarm serves the data under the name "hinted", while the link below says dn=ignored. The
    // dest at the end shows that the name comes from the fetched metadata and not from the link.
    torrent::ops_rig::Shared shared("hinted", {300000, 200000}, 1);
    ASSERT_TRUE(shared.swarm);
    auto app = road_app();
    app->settings.torrent_keep_sharing = true;  // as the neighbouring tests: the row's end is what counts
    const std::string peer = shared.swarm->seeders().at(0);
    ipc::IpcRequest request;
    request.from_remote = true;
    request.url = "magnet:?xt=urn:btih:" + shared.key + "&dn=ignored&x.pe=" + peer;
    const std::string answer = app->add_remote_download(std::move(request));
    ASSERT_EQ(app->items.size(), 1u) << answer;
    const std::uint64_t id = app->items.front().id;
    EXPECT_EQ(answer, add_answer(id));
    ASSERT_TRUE(app->items.front().torrent);
    // The hash is in the link, so the row has it before the file list is known.
    EXPECT_EQ(app->items.front().torrent->hash, shared.key);
    // Nothing is left waiting beside the list: the row already stands for the add.
    EXPECT_TRUE(app->pending_torrent_adds.empty());
    // The passes carry the row through the lookup, the filling in and the download. The row is
    // looked up anew each time rather than held by reference.
    ASSERT_TRUE(control_rig::eventually(
        [&] {
            app->run_command();
            const model::Item* row = app->find_item(id);
            return row && row->status == model::Status::Complete;
        },
        90s));
    const model::Item& row = *app->find_item(id);
    EXPECT_EQ(row.dest, torrents_category(*app) / "hinted");
    // 300000 + 200000 bytes, known only once the file list has been fetched.
    EXPECT_EQ(row.size, 500000u);
    // The link's peer must still be in the row's address after the row was filled in.
    EXPECT_EQ(torrent::magnet_peers(row.url.text()), std::vector<std::string>{peer}) << row.url.text();
    for (const char* name : {"part0.bin", "part1.bin"}) {
        // Compared with the files the swarm served, byte for byte, so a right size with wrong
        // contents fails.
        EXPECT_EQ(testing::read_file(row.dest / name), testing::read_file(shared.payload.path() / "hinted" / name)) << name;
    }
    EXPECT_TRUE(fs::exists(kept_torrent_path(*app->torrent_control()->torrents_folder(), shared.key)));
}

TEST_F(TorrentRoad, AStartedTorrentOfDataOnDiskRunsToCompleteAndARecheckFindsAFlippedByte) {
    if (!own_session()) GTEST_SKIP() << "a session or the data folder was chosen before this test";
    auto app = road_app();
    app->settings.torrent_keep_sharing = true;  // so that it stays in the session once complete
    const torrent::ops_rig::OnDisk disk({1 << 20});
    // The whole file is in place before the add, and the add names no peers, so the row gets to
    // Complete from the data on disk.
    fs::copy_file(disk.folder.path() / "disk.bin", folder.path() / "disk.bin");

    // The piece length equals the file's size, 1 << 20, so the torrent has a single piece and one
    // wrong byte spoils all of it.
    ASSERT_TRUE(app->add_torrent_download(started_here({.name = "disk.bin",
                                                        .info_hash = disk.key,
                                                        .files = {{"disk.bin", 1 << 20, false}},
                                                        .metainfo = disk.metainfo,
                                                        .peers = {},
                                                        .piece_length = 1 << 20})));
    const std::uint64_t id = app->items.back().id;
    EXPECT_TRUE(test::log_has(app->items.back(), "Added from a torrent file"));
    EXPECT_TRUE(starts(*app, id)) << "Download Now starts it";
    tick_until_idle(*app, id);
    ASSERT_EQ(app->find_item(id)->status, model::Status::Complete) << app->find_item(id)->error.value_or("");

    {
        // Opening for reading and writing keeps the contents; opening for writing alone would
        // empty the file. The block closes it, so the byte has been written out before the recheck
        // begins.
        std::fstream file(folder.path() / "disk.bin", std::ios::in | std::ios::out | std::ios::binary);
        file.seekp(1000);
        file.put('\x5a');
    }
    {
        // The slot held keeps the recheck at its start, so the reannounce
        // asked after it finds the row busy however slow this machine is.
        const auto held = app->torrent_control()->handles()->slot_lock.try_lock();
        // Without the slot the next two calls would race: a recheck that had already finished
        // would let the reannounce through.
        ASSERT_TRUE(held);
        app->torrent_action(id, torrent::Recheck{});
        app->torrent_action(id, torrent::Reannounce{});  // dropped: the recheck works on it
    }
    const std::string have = model::size_text(0);  // the torrent's one piece is wrong now
    // The check runs after the held slot is released at the end of the block above, so its outcome
    // is awaited through the row's log.
    ASSERT_TRUE(control_rig::eventually(
        [&] {
            app->run_command();
            const model::Item* row = app->find_item(id);
            return std::ranges::any_of(row->log, [](const model::LogEntry& entry) {
                return entry.text.starts_with("Checked: ");
            });
        },
        60s));
    const model::Item* row = app->find_item(id);
    EXPECT_TRUE(test::log_has(*row, "Checking every piece again"));
    // The proof that the second action was dropped: it left no line in the log.
    EXPECT_FALSE(test::log_has(*row, "Asked the trackers for peers again"));
    EXPECT_TRUE(test::log_has(*row, "Checked: " + have + " of " + model::size_text(1 << 20) + " there"));
    // A complete row that loses pieces to a recheck goes back to Stopped. With its one piece wrong
    // nothing counts as downloaded, not the 1 MB less one byte.
    EXPECT_EQ(row->status, model::Status::Stopped);
    EXPECT_EQ(row->downloaded, 0u);
}

// The whole engine paused holds a started row's data check still: past
// 5 s it is told as stalled, the row still running; a file choice made
// then waits for the check's end and reaches the session after it.
TEST_F(TorrentRoad, AStalledCheckKeepsItsRowRunningAndAChoiceMadeDuringItFollowsItsEnd) {
    if (!own_session()) GTEST_SKIP() << "a session or the data folder was chosen before this test";
    auto app = road_app();
    app->settings.torrent_keep_sharing = true;  // so that the finished torrent stays in the session
    const torrent::ops_rig::OnDisk disk({1 << 20, 1 << 19});
    const std::uint64_t id = control_rig::add_torrent_row(*app, disk);
    TorrentControl* control = app->torrent_control();
    ASSERT_TRUE(control);
    app->run_command();  // the wanted settings handed over first
    // The test starts the session itself, before the row's start, so that the engine can be paused
    // before the data check begins. get() blocks this thread while the coroutine runs on the
    // runtime's executor.
    auto started = asio::co_spawn(runtime->executor(), torrent::start_torrent_session(*control->handles(), app->listed_keys()),
                                  asio::use_future)
                       .get();
    ASSERT_TRUE(started) << started.error();
    const torrent::SharedSession session = *started;
    torrent::peek::pause_engine(*session, true);
    app->start_download(id, false);
    // An empty optional in the table entry means every file. A torrent with no entry is turned
    // into an empty list instead, so a missing torrent can't be mistaken for one with every file
    // chosen.
    const auto selected = [&] {
        const auto entry = torrent::torrent_entry(torrent::session_table(*session), disk.key);
        return entry ? entry->selected : std::optional<std::vector<std::uint32_t>>(std::vector<std::uint32_t>{});
    };
    // The wait also ends when the row stops running, so a stalled check that ends its row is
    // reported by the next assertion at once and not after the full 30 s.
    ASSERT_TRUE(control_rig::eventually(
        [&] {
            app->run_command();
            return !app->is_running(id) || row_live(*app->find_item(id)).check_stalled;
        },
        30s));
    ASSERT_TRUE(app->is_running(id)) << "a stalled check ended its row: " << static_cast<int>(app->find_item(id)->status);
    // The text is made from the row and its live figures, as the list shows it, so the stall
    // reaches the user and not just the flag.
    const std::string stalled = row_texts(*app->find_item(id), row_live(*app->find_item(id)), false).status;
    EXPECT_TRUE(stalled.starts_with("Check stalled at ")) << stalled;

    // Only the first file, of 1 << 20 bytes, is chosen. The row keeps the choice, and the session
    // is to get it later.
    app->choose_torrent_files(id, {0}, false, 1 << 20);
    // Three passes a second apart give a choice sent too early the time to show up in the
    // session's table.
    for (int pass = 0; pass < 3; ++pass) {
        app->run_command();
        std::this_thread::sleep_for(1s);
    }
    EXPECT_TRUE(app->is_running(id));
    EXPECT_EQ(selected(), std::nullopt) << "every file stays chosen while the check stands";

    // With the engine running again the check can end, which is what the waiting choice depends
    // on.
    torrent::peek::pause_engine(*session, false);
    ASSERT_TRUE(control_rig::eventually(
        [&] {
            // The choice is handed on by one of these passes, so the condition has to run them and
            // not merely look at the table.
            app->run_command();
            return selected() == std::optional(std::vector<std::uint32_t>{0});
        },
        60s))
        << "the choice reaches the session once the check has ended";
    // Both files are on disk, so the row ends Complete with the smaller choice too and needs no
    // peers.
    tick_until_idle(*app, id);
    EXPECT_EQ(app->find_item(id)->status, model::Status::Complete) << app->find_item(id)->error.value_or("");
}

TEST_F(TorrentRoad, AFolderRenamedBeforeTheAddIsWhereTheSessionFindsAndWritesTheFiles) {
    if (!own_session()) GTEST_SKIP() << "a session or the data folder was chosen before this test";
    auto app = road_app();
    const torrent::ops_rig::OnDisk disk({1 << 20, 1 << 19});
    // The data lies only under the new name: the row completes only when
    // the session looks for it there.
    fs::copy(disk.folder.path() / "disk.bin", folder.path() / "renamed");
    auto info = torrent::read_torrent_info(disk.metainfo);
    ASSERT_TRUE(info);
    // The name is changed in the parsed info alone, before the add. The torrent's own name stays
    // disk.bin, so the two names differ from here on.
    info->name = "renamed";
    ASSERT_TRUE(app->add_torrent_download(started_here(std::move(*info))));
    const std::uint64_t id = app->items.back().id;
    EXPECT_EQ(app->items.back().dest, folder.path() / "renamed");
    EXPECT_TRUE(starts(*app, id));
    tick_until_idle(*app, id, std::chrono::seconds(30));
    // Complete needs the session to have found the data. Looking under disk.bin it would find
    // nothing, and no peers were given to download from.
    ASSERT_EQ(app->find_item(id)->status, model::Status::Complete) << app->find_item(id)->error.value_or("");
    // A session that used the torrent's own name would have created its folder here.
    EXPECT_FALSE(fs::exists(folder.path() / "disk.bin")) << "nothing is written under the torrent's own name";
}

TEST_F(TorrentRoad, ASharingTorrentsCountersChangeEveryPassYetMarkTheListAtMostEveryTenSeconds) {
    if (!own_session()) GTEST_SKIP() << "a session or the data folder was chosen before this test";
    // With a clock moved by hand the seconds below are exact and do not depend on how fast the
    // passes run.
    auto manual = std::make_shared<test::ManualClock>();
    auto app = road_app(manual);
    app->settings.torrent_keep_sharing = true;
    const torrent::ops_rig::OnDisk disk({1 << 20});
    const std::uint64_t id = control_rig::add_torrent_row(*app, disk);
    app->start_download(id, false);
    // Runs until the row's job is over. From then on the row shares without a job, which is the
    // state measured here.
    tick_until_idle(*app, id);
    ASSERT_EQ(app->find_item(id)->status, model::Status::Complete) << app->find_item(id)->error.value_or("");
    // Each pass comes 3 s after the last, past the stages' 2 s.
    const auto pass = [&] {
        manual->advance(3s);
        app->run_command();
    };
    // Waits for the first counted seconds, so that each pass measured below starts with sharing
    // already under way.
    ASSERT_TRUE(control_rig::eventually(
        [&] {
            pass();
            return app->find_item(id)->torrent->seeded_secs > 0;
        },
        30s))
        << "it shares";
    std::vector<int> marked_at;  // seconds into the passes
    // 20 passes of 3 s each, 60 s in all by the manual clock.
    for (int at = 3; at <= 60; at += 3) {
        const std::uint64_t seeded = app->find_item(id)->torrent->seeded_secs;
        // The raises are compared across a single pass, so a mark left by an earlier pass is not
        // counted again.
        const std::uint64_t raised = app->list_changed.raised();
        pass();
        // The counter itself must grow with each pass by the time that went by; holding back the
        // marks may not hold back the count.
        EXPECT_EQ(app->find_item(id)->torrent->seeded_secs, seeded + 3) << "at " << at << " s";
        if (app->list_changed.raised() > raised) marked_at.push_back(at);
    }
    // Marks more than 9 s apart: at most every 12 s with 3 s passes.
    EXPECT_GE(marked_at.size(), 4u);
    // At one mark every 12 s the 60 s hold 5 marks, wherever the first falls; the bounds leave one
    // to either side.
    EXPECT_LE(marked_at.size(), 6u);
    // Gaps are multiples of 3 s, so at least 10 means 12 or more: a gap of 9 s fails.
    for (std::size_t i = 1; i < marked_at.size(); ++i) EXPECT_GE(marked_at[i] - marked_at[i - 1], 10) << i;
}

TEST_F(TorrentRoad, ARowSharingWithoutAJobShowsItsPeersAndUploadSpeedUntilTheSessionGoes) {
    if (!own_session()) GTEST_SKIP() << "a session or the data folder was chosen before this test";
    const torrent::ops_rig::OnDisk disk({1 << 20});
    testing::SwarmPlan plan;
    // The leecher gets the .torrent and no data, so it has to take the pieces from a peer.
    plan.leechers.push_back({"127.30.0.1", disk.folder.path() / "disk.bin.torrent"});
    auto swarm = testing::TorrentSwarm::start(plan);
    ASSERT_TRUE(swarm) << swarm.error();
    // The start hands the leecher to the torrent; it takes from us alone.
    setenv("QRV_OFFSCREEN", "1", 1);
    // Set before the App starts the torrent, since the start is where these peers are handed over.
    setenv("QRV_TEST_LAB_PEERS", (*swarm)->leechers().front().c_str(), 1);
    if (torrent::lab_peers().empty()) GTEST_SKIP() << "the lab peers' switch was read before this test";
    auto app = road_app();
    app->settings.torrent_keep_sharing = true;
    const std::uint64_t id = control_rig::add_torrent_row(*app, disk);
    // The file of 1 << 20 bytes is 32 times this limit. Without it the upload could be over before
    // a pass has seen a peer and a speed.
    app->find_item(id)->torrent->upload_limit = 32 * 1024;  // so that the leecher takes a while
    app->start_download(id, false);
    tick_until_idle(*app, id);
    unsetenv("QRV_TEST_LAB_PEERS");
    ASSERT_EQ(app->find_item(id)->status, model::Status::Complete) << app->find_item(id)->error.value_or("");
    // With no job left, the figures checked below can't come from a running transfer.
    ASSERT_FALSE(app->find_item(id)->job);

    // Read after the row is complete, so the increase checked below comes from sharing and not
    // from the download's own progress.
    const std::uint64_t changes = app->torrent_state.figures_changes;
    // Both figures have to be there in the same pass: a leecher that is connected but not yet
    // taking anything shows a speed of 0.
    ASSERT_TRUE(control_rig::eventually(
        [&] {
            app->run_command();
            const model::Item& row = *app->find_item(id);
            return row.torrent_peers == 1 && row.torrent_upload_speed > 0;
        },
        30s))
        << "the leecher takes from the row";
    EXPECT_GT(app->torrent_state.figures_changes, changes) << "the list's rows are made again";
    const model::Item& row = *app->find_item(id);
    const RowLive live = row_live(row);
    // No transfer is attached to the row, so its texts must be made from the figures stored on the
    // row itself.
    EXPECT_FALSE(live.transfer);
    const RowTexts texts = row_texts(row, live, false);
    EXPECT_EQ(texts.peers, i18n::format_integer(1));
    // The speed varies from run to run, so the text is compared with the row's own figure. The
    // next line rules out that both simply say zero.
    EXPECT_EQ(texts.upload_speed, model::speed_text(row.torrent_upload_speed));
    EXPECT_NE(texts.upload_speed, model::speed_text(0));
    // The keys for columns 10 and 12 have to be the same stored figures, so sorting agrees with
    // what the row shows.
    EXPECT_EQ(mainlist::row_sort_key(row, 10, 0).number, 1.0);
    EXPECT_EQ(mainlist::row_sort_key(row, 12, 0).number, row.torrent_upload_speed);

    // The session goes while the leecher may still be taking data. The figures are left on the
    // row, so a later pass has to clear them, or the row would go on showing a peer that is gone.
    app->torrent_control()->drop_session();
    ASSERT_TRUE(control_rig::eventually(
        [&] {
            app->run_command();
            return app->find_item(id)->torrent_peers == 0;
        },
        10s));
    EXPECT_EQ(app->find_item(id)->torrent_upload_speed, 0.0);
    EXPECT_EQ(row_texts(*app->find_item(id), row_live(*app->find_item(id)), false).peers, i18n::format_integer(0));
}

TEST(SharingGoals, ZeroLimitsActAsTheSmallestAndNothingPresentStopsOnlyByTime) {
    struct Case {
        const char* what;
        bool ratio_on;
        // In hundredths: 150 stands for 1.5 times the present bytes.
        std::uint32_t ratio;
        bool time_on;
        std::uint32_t minutes;
        // uploaded and present are bytes, seeded is seconds. The ratio is measured against
        // present, which is why 0 there can't reach it.
        std::uint64_t uploaded, seeded, present;
        std::optional<GoalReached> reached;
    };
    // 1024 x 150 / 100 = 1536, so 1536 bytes reach the goal and 1535 do not. A ratio of 0 counts
    // as 1: 1024 / 100 = 10.24, which 11 bytes pass. In the case with both goals on, 2048 bytes
    // are twice the data and 60 s are the minute, so both are reached and the ratio is reported.
    const Case cases[] = {
        {"ratio 150 reached at 1.5 times", true, 150, false, 0, 1536, 0, 1024, GoalReached::Ratio},
        {"ratio 150 not yet", true, 150, false, 0, 1535, 0, 1024, std::nullopt},
        {"ratio 0 acts as 0.01", true, 0, false, 0, 11, 0, 1024, GoalReached::Ratio},
        {"nothing present never stops by ratio", true, 0, false, 0, 1 << 20, 0, 0, std::nullopt},
        {"minutes 0 act as one minute", false, 0, true, 0, 0, 60, 0, GoalReached::Time},
        {"59 seconds are not a minute", false, 0, true, 0, 0, 59, 0, std::nullopt},
        {"the ratio is named first", true, 100, true, 1, 2048, 60, 1024, GoalReached::Ratio},
        {"goals off: shared on", false, 0, false, 0, 1 << 30, 1 << 30, 1, std::nullopt},
    };
    for (const Case& c : cases) {
        model::Settings settings;
        settings.torrent_stop_ratio_on = c.ratio_on;
        settings.torrent_stop_ratio = c.ratio;
        settings.torrent_stop_minutes_on = c.time_on;
        settings.torrent_stop_minutes = c.minutes;
        model::TorrentSpec row_torrent;
        row_torrent.uploaded = c.uploaded;
        row_torrent.seeded_secs = c.seeded;
        EXPECT_EQ(goal_reached(sharing_goals(settings), row_torrent, c.present), c.reached) << c.what;
        // keeps_sharing must be the exact opposite of goal_reached in each case, or a row could be
        // told it reached its goal and go on sharing.
        EXPECT_EQ(keeps_sharing(sharing_goals(settings), row_torrent, c.present), !c.reached) << c.what;
    }
}

TEST_F(TorrentRoad, AnIdleSessionEndsAMinuteLaterUnlessACheckIsPending) {
    if (!own_session()) GTEST_SKIP() << "a session or the data folder was chosen before this test";
    auto manual = std::make_shared<test::ManualClock>();
    auto app = road_app(manual);
    TorrentControl* control = app->torrent_control();
    ASSERT_TRUE(control);
    // The pass comes before the look at the session, because the idle time is followed by the
    // App's passes and not by the control on its own.
    auto session_now = [&] {
        app->run_command();
        return control->session() != nullptr;
    };
    auto started = [&] {
        app->run_command();  // the wanted settings handed over first
        // Started with an empty set of listed keys and with no rows in the App, so the session is
        // idle from its beginning.
        auto running = asio::co_spawn(runtime->executor(), torrent::start_torrent_session(*control->handles(), {}),
                                      asio::use_future)
                           .get();
        ASSERT_TRUE(running) << running.error();
    };
    struct Case {
        const char* what;
        bool check_pending;
        bool window_open;
        bool stop_idle;
        bool ends;
    };
    // The cases run in turn on one App and one clock. Those after the first leave their session
    // up, so the next case begins with it still there.
    for (const Case c : {Case{"idle, stop_idle on", false, false, true, true},
                         Case{"a check pending", true, false, true, false},
                         Case{"the add-torrent window open", false, true, true, false},
                         Case{"stop_idle off and the settings unchanged", false, false, false, false}}) {
        SCOPED_TRACE(c.what);
        app->settings.torrent_stop_idle = c.stop_idle;
        started();
        // The key belongs to no row; its presence among the pending checks is enough to keep the
        // session.
        if (c.check_pending) app->torrent_state.pending_checks["0123"] = true;
        if (c.window_open) app->torrent_dialog.emplace();
        // This first pass sees the idle session, and the minute is counted from here.
        EXPECT_TRUE(session_now());
        manual->advance(30s);
        EXPECT_TRUE(session_now());
        // 30 + 31 = 61 s since the session was first seen idle, just past the minute; at 30 s it
        // still had to be there.
        manual->advance(31s);
        app->run_command();
        if (c.ends) {
            // The condition runs no further passes: the one pass above must have set the end
            // going, and only its completion is awaited.
            EXPECT_TRUE(control_rig::eventually([&] { return control->session() == nullptr; }, 10s));
        } else {
            // Another 61 s, 122 in all, shows that the session is kept and not merely ended late.
            manual->advance(61s);
            EXPECT_TRUE(session_now());
        }
        // Clears the pending check and the idle time counted so far, so the next case starts its
        // own minute.
        app->torrent_state = {};
        app->torrent_dialog.reset();
        // Moves the clock past the 2 s between the stages, so the next case's first pass does its
        // work and is not skipped as too early.
        manual->advance(3s);
    }
}

}  // namespace
}  // namespace harvel::app
