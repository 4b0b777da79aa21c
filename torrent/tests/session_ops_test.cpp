// The session's operations against a real swarm on loopback: look-ups of
// magnet links and .torrent bytes, adds into the caller's folder with
// files chosen and renamed, forgets, and the records kept current. No
// engine header here: the runtime's asio and the engine's can't meet.

#include "torrent/session/torrent_ops.h"

#include <stdlib.h>

#include <asio/bind_cancellation_slot.hpp>
#include <asio/cancellation_signal.hpp>
#include <asio/co_spawn.hpp>
#include <asio/post.hpp>
#include <asio/use_future.hpp>

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <future>
#include <thread>

#include "engine/async/runtime.h"
#include "testing/proxy_servers.h"
#include "testing/temp_folder.h"
#include "torrent/metainfo/metainfo.h"
#include "torrent/tests/fixture_rig.h"
#include "torrent/tests/own_sockets.h"
#include "torrent/tests/ops_rig.h"
#include "testing/torrent_swarm.h"
#include "torrent/renames/rename_glue.h"
#include "torrent/renames/rename_table.h"
#include "torrent/session/session_files.h"
#include "torrent/session/session_runtime.h"
#include "torrent/watch/torrent_table.h"

namespace harvel::torrent {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

using namespace ops_rig;


using rig::sha256_of_file;

TEST(SessionOps, AMagnetNamingASeederGivesTheTorrentsOwnFileList) {
    const Shared shared("single.bin", {300000}, 1);
    ASSERT_TRUE(shared.swarm);
    OpsRig rig;
    ASSERT_TRUE(rig.session());
    auto progress = std::make_shared<MagnetLookup>();
    const std::string link = "magnet:?xt=urn:btih:" + shared.key + "&x.pe=" + shared.swarm->seeders().at(0) +
                             "&tr=http://192.168.1.9/announce";
    const LookupAnswer info = rig.run(list_torrent(30s, rig.session(), {link, true}, progress));
    ASSERT_TRUE(info) << torrent_error_display(info.error());
    EXPECT_EQ(info->info_hash, shared.key);
    EXPECT_EQ(info->name, "single.bin");
    ASSERT_EQ(info->files.size(), 1u);
    EXPECT_EQ(info->files[0].size, 300000u);
    EXPECT_EQ(progress->counters[MagnetLookup::ConnectedPeers].load() >= 1, true);
    EXPECT_EQ(progress->trackers.load(), 0u);  // the private address went
    EXPECT_EQ(info->peers, std::vector<std::string>{shared.swarm->seeders().at(0)});
    // The metainfo is the peers' info dictionary, byte for byte.
    const std::string source = shared.metainfo("single.bin");
    const auto info_at = info->metainfo.find("4:info");
    ASSERT_NE(info_at, std::string::npos);
    const std::string dictionary = info->metainfo.substr(info_at, info->metainfo.size() - info_at - 1);
    EXPECT_NE(source.find(dictionary), std::string::npos);
    EXPECT_TRUE(rig.engine_empties());
    std::error_code error;
    EXPECT_TRUE(!fs::exists(rig.torrents() / "unsorted", error) || fs::is_empty(rig.torrents() / "unsorted", error));
    EXPECT_FALSE(fs::exists(rig.torrents() / "session" / "session.json"));
}

TEST(SessionOps, ABareMagnetIsFoundThroughTheDht) {
    const Shared shared("dht.bin", {40000}, 1, {"127.1.0.1", "127.2.0.1", "127.3.0.1"});
    ASSERT_TRUE(shared.swarm);
    OpsRig rig(shared.swarm->nodes());
    ASSERT_TRUE(rig.session());
    auto progress = std::make_shared<MagnetLookup>();
    const LookupAnswer info =
        rig.run(list_torrent(60s, rig.session(), {"magnet:?xt=urn:btih:" + shared.key, true}, progress));
    ASSERT_TRUE(info) << torrent_error_display(info.error());
    EXPECT_EQ(info->info_hash, shared.key);
    EXPECT_GT(progress->counters[MagnetLookup::DhtPeers].load(), 0u);
    EXPECT_TRUE(progress->dht_on.load());
    // The DHT's node count reaches a look-up's progress. It is asked for
    // twice a second, and the look-up above may end before the table holds
    // any node met on its way (the bootstrap nodes are never in it); one
    // that lasts shows the nodes met.
    auto lasting = std::make_shared<MagnetLookup>();
    (void)rig.run(list_torrent(3s, rig.session(), {"magnet:?xt=urn:btih:" + std::string(40, '1'), true}, lasting));
    EXPECT_GT(lasting->dht_nodes.load(), 0u);
    // Every socket of this process, the DHT's included, is on loopback.
    for (const auto& address : rig::own_socket_addresses()) EXPECT_TRUE(address.starts_with("127.")) << address;
}

TEST(SessionOps, ALookUpNobodyAnswersEndsAtItsLimitAndLeavesNoTorrent) {
    OpsRig rig;
    ASSERT_TRUE(rig.session());
    const std::string nobody = "magnet:?xt=urn:btih:0123456789abcdef0123456789abcdef01234567&x.pe=127.9.0.1:9";
    const LookupAnswer info = rig.run(list_torrent(2s, rig.session(), {nobody, true}));
    ASSERT_FALSE(info);
    EXPECT_EQ(torrent_error_display(info.error()), "no peer sent the torrent's file list in time");
    EXPECT_TRUE(rig.engine_empties());

    // A look-up whose task is dropped after a second takes its torrent with it.
    asio::cancellation_signal drop;
    auto dropped = asio::co_spawn(rig.runtime().context(), list_torrent(60s, rig.session(), {nobody, true}),
                                  asio::bind_cancellation_slot(drop.slot(), asio::use_future));
    ASSERT_TRUE(eventually([&] { return !engine_keys(*rig.session()).empty(); }, 5s));
    std::this_thread::sleep_for(1s);
    asio::post(rig.runtime().context(), [&] { drop.emit(asio::cancellation_type::terminal); });
    EXPECT_EQ(dropped.wait_for(5s), std::future_status::ready);
    EXPECT_TRUE(rig.engine_empties());

    const LookupAnswer bad = rig.run(list_torrent(2s, rig.session(), {"magnet:?xt=urn:btih:zz", true}));
    ASSERT_FALSE(bad);
    EXPECT_EQ(bad.error().kind, TorrentError::Kind::BadMagnetHash) << bad.error().text;

    // A v2-only magnet is refused before it reaches the engine.
    const LookupAnswer v2_only = rig.run(list_torrent(
        2s, rig.session(), {"magnet:?xt=urn:btmh:1220" + std::string(64, 'a') + "&dn=v2.bin", true}));
    ASSERT_FALSE(v2_only);
    EXPECT_EQ(torrent_error_display(v2_only.error()), v2_only_text);
    EXPECT_TRUE(rig.engine_empties());
}

TEST(SessionOps, AMultiFileTorrentFromTwoSeedersLandsWithTheChosenFilesOnly) {
    const Shared shared("pack", {70000, 50000, 90000}, 2);
    ASSERT_TRUE(shared.swarm);
    OpsRig rig;
    ASSERT_TRUE(rig.session());
    AddRequest request{shared.metainfo("pack"), rig.downloads(), std::vector<std::size_t>{0, 2},
                       shared.swarm->seeders(), false};
    const auto key = rig.run(add_torrent_to_session(rig.session(), request));
    ASSERT_TRUE(key) << torrent_error_display(key.error());
    EXPECT_EQ(*key, shared.key);
    ASSERT_TRUE(rig.finishes(*key));
    for (const char* name : {"part0.bin", "part2.bin"}) {
        EXPECT_EQ(sha256_of_file(rig.downloads() / "pack" / name), sha256_of_file(shared.payload.path() / "pack" / name)) << name;
    }
    EXPECT_FALSE(fs::exists(rig.downloads() / "pack" / "part1.bin"));
    // The records: session.json names it, its metainfo is kept.
    const auto document = nlohmann::json::parse(testing::read_file(rig.torrents() / "session" / "session.json"));
    EXPECT_EQ(document["torrents"][*key]["info_hash"], *key);
    EXPECT_EQ(testing::read_file(kept_metainfo_path(rig.torrents() / "session", *key)), shared.metainfo("pack"));

    AddRequest wrong = request;
    wrong.files = std::vector<std::size_t>{3};
    const auto refused = rig.run(add_torrent_to_session(rig.session(), wrong));
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().text, "there is no file 3 in this torrent");
    // Adding what the session manages answers its key; looking it up says it is listed.
    EXPECT_EQ(rig.run(add_torrent_to_session(rig.session(), request)), *key);
    const LookupAnswer listed = rig.run(list_torrent(5s, rig.session(), {request.metainfo, false}));
    ASSERT_FALSE(listed);
    EXPECT_EQ(listed.error().kind, TorrentError::Kind::AlreadyListed);
}

TEST(SessionOps, ARenamedSingleFileLandsUnderItsNewNameAndGoesWithItsFiles) {
    const Shared shared("original.bin", {60000}, 1);
    ASSERT_TRUE(shared.swarm);
    OpsRig rig;
    ASSERT_TRUE(rig.session());
    const fs::path session_folder = rig.torrents() / "session";
    const std::string metainfo = shared.metainfo("original.bin");
    record_single_file_rename(session_folder, shared.key, metainfo, "renamed.bin");
    const auto key = rig.run(add_torrent_to_session(rig.session(), {metainfo, rig.downloads(), {}, shared.swarm->seeders(), false}));
    ASSERT_TRUE(key) << torrent_error_display(key.error());
    ASSERT_TRUE(rig.finishes(*key));
    EXPECT_EQ(sha256_of_file(rig.downloads() / "renamed.bin"), sha256_of_file(shared.payload.path() / "original.bin"));
    EXPECT_FALSE(fs::exists(rig.downloads() / "original.bin"));
    EXPECT_EQ(testing::read_file(kept_metainfo_path(session_folder, *key)), metainfo);  // the metainfo keeps its own

    EXPECT_EQ(rig.run(forget_torrent(rig.session(), *key, true)), std::nullopt);
    EXPECT_FALSE(fs::exists(rig.downloads() / "renamed.bin"));
    EXPECT_FALSE(fs::exists(kept_metainfo_path(session_folder, *key)));
    EXPECT_FALSE(fs::exists(kept_resume_path(session_folder, *key)));
    const auto document = nlohmann::json::parse(testing::read_file(session_folder / "session.json"));
    EXPECT_FALSE(document["torrents"].contains(*key));
    EXPECT_TRUE(rig.engine_empties());
    // A torrent the engine lacks: the engine's own words.
    const auto gone = rig.run(forget_torrent(rig.session(), *key, false));
    ASSERT_TRUE(gone);
    EXPECT_EQ(gone->kind, TorrentError::Kind::Engine);
    EXPECT_NE(gone->text, "this torrent is not in the list");
}

TEST(SessionOps, TwoAddsAtOnceReachTheEngineOneAfterTheOther) {
    const Shared first("first.bin", {20000}, 1);
    const Shared second("second.bin", {20000}, 1);
    OpsRig rig;
    ASSERT_TRUE(rig.session());
    std::mutex lock;
    std::vector<bool> order;
    session_runtime(*rig.session()).add_hook = [&](bool entering) {
        const std::scoped_lock held(lock);
        order.push_back(entering);
        std::this_thread::sleep_for(50ms);  // a slow engine add, for the other to meet
    };
    auto a = rig.spawn(add_torrent_to_session(rig.session(), {first.metainfo("first.bin"), rig.downloads(), {}, {}, true}));
    auto b = rig.spawn(add_torrent_to_session(rig.session(), {second.metainfo("second.bin"), rig.downloads(), {}, {}, true}));
    EXPECT_TRUE(a.get());
    EXPECT_TRUE(b.get());
    EXPECT_EQ(order, (std::vector<bool>{true, false, true, false}));
}

TEST(SessionOps, ResumeDataIsKeptSoTheNextSessionResumesWithoutStartingOver) {
    const Shared shared("kept.bin", {200000}, 1);
    ASSERT_TRUE(shared.swarm);
    const testing::TempFolder kept;
    const fs::path torrents = kept.path() / "torrents";
    const fs::path downloads = kept.path() / "downloads";
    std::string key;
    {
        OpsRig rig(std::nullopt, torrents);
        ASSERT_TRUE(rig.session());
        const auto added = rig.run(add_torrent_to_session(
            rig.session(), {shared.metainfo("kept.bin"), downloads, {}, shared.swarm->seeders(), false}));
        ASSERT_TRUE(added) << torrent_error_display(added.error());
        key = *added;
        ASSERT_TRUE(rig.finishes(key));
        // The finish saved the resume data, through the atomic save.
        EXPECT_TRUE(eventually([&] { return testing::read_file(kept_resume_path(torrents / "session", key)).find("pieces") != std::string::npos; }, 10s));
    }
    shared.swarm->stop();

    // The next session on the same folder, the torrent listed: it is back
    // whole from its resume data, with no seeder left to ask.
    OpsRig again(std::nullopt, torrents, {key});
    ASSERT_TRUE(again.session());
    TorrentTable& table = session_table(*again.session());
    EXPECT_TRUE(eventually([&] {
        const auto snapshot = torrent_snapshot(table, key);
        return snapshot && snapshot->have_bytes == 200000;
    }, 20s));
    EXPECT_EQ(engine_keys(*again.session()), std::vector<std::string>{key});
}

}  // namespace
}  // namespace harvel::torrent

namespace harvel::torrent {
namespace {

TEST(SessionOps, TheStopSavesWhatItMustAndEndsWithinFiveSeconds) {
    const Shared shared("stopping.bin", {30000}, 1, {"127.1.0.1", "127.2.0.1"});
    ASSERT_TRUE(shared.swarm);
    OpsRig rig(shared.swarm->nodes());
    ASSERT_TRUE(rig.session());
    const auto key = rig.run(add_torrent_to_session(
        rig.session(), {shared.metainfo("stopping.bin"), rig.downloads(), {}, shared.swarm->seeders(), false}));
    ASSERT_TRUE(key) << torrent_error_display(key.error());
    TorrentTable& table = session_table(*rig.session());
    auto looking = rig.spawn(list_torrent(60s, rig.session(), {"magnet:?xt=urn:btih:0123456789abcdef0123456789abcdef01234567", true}));
    ASSERT_TRUE(eventually([&] { return engine_keys(*rig.session()).size() == 2; }, 5s));
    const auto began = std::chrono::steady_clock::now();
    rig.run(stop_torrent_session(rig.handles()));
    EXPECT_LT(std::chrono::steady_clock::now() - began, 5s);
    ASSERT_EQ(looking.wait_for(5s), std::future_status::ready);  // a look-up ends with the session
    EXPECT_EQ(looking.get().error().text, "the torrent session stopped");
    EXPECT_EQ(rig.handles().slot, nullptr);
    {
        const std::scoped_lock lock(table.mutex);
        EXPECT_TRUE(table.stop);  // "torrent stats" was told to end, and joined
    }
    EXPECT_TRUE(fs::exists(rig.torrents() / "dht.json"));
    EXPECT_TRUE(fs::exists(kept_resume_path(rig.torrents() / "session", *key)));
    const auto document = nlohmann::json::parse(testing::read_file(rig.torrents() / "session" / "session.json"));
    EXPECT_TRUE(document["torrents"].contains(*key));
}

}  // namespace
}  // namespace harvel::torrent

namespace harvel::torrent {
namespace {

TEST(SessionOps, ATorrentDownloadsThroughASocksProxyWithALogin) {
    // The seeder is on loopback, which the rule for addresses named
    // elsewhere lets a session outside the torrent test mode reach only in
    // its own test mode (read once: ctest runs each test in its own process).
    ::setenv("QRV_TEST_LOOPBACK_LINKS", "", 1);
    auto proxy = testing::MicroSocks::start("harvel", "s3cret-word");
    ASSERT_TRUE(proxy) << proxy.error();
    const Shared shared("proxied.bin", {50000}, 1);
    ASSERT_TRUE(shared.swarm);
    engine::Runtime runtime(2);
    SessionHandles handles(runtime.executor());
    const testing::TempFolder folder;
    SessionConfig config;
    config.folder = folder.path() / "torrents";
    config.dht = false;
    config.upnp = false;
    config.lsd = false;
    config.proxy = "socks5://harvel:s3cret-word@127.0.0.1:" + std::to_string((*proxy)->port());
    handles.wanted = config;
    const auto session = asio::co_spawn(runtime.context(), start_torrent_session(handles, {}), asio::use_future).get();
    ASSERT_TRUE(session) << session.error();
    const auto key = asio::co_spawn(runtime.context(),
                                    add_torrent_to_session(*session, {shared.metainfo("proxied.bin"), folder.path() / "downloads",
                                                                      {}, shared.swarm->seeders(), false}),
                                    asio::use_future)
                         .get();
    ASSERT_TRUE(key) << torrent_error_display(key.error());
    EXPECT_TRUE(eventually([&] {
        const auto snapshot = torrent_snapshot(session_table(**session), *key);
        return snapshot && snapshot->phase == 2;
    }, 30s));
    EXPECT_EQ(sha256_of_file(folder.path() / "downloads" / "proxied.bin"), sha256_of_file(shared.payload.path() / "proxied.bin"));
    asio::co_spawn(runtime.context(), stop_torrent_session(handles), asio::use_future).get();
}

}  // namespace
}  // namespace harvel::torrent

namespace harvel::torrent {
namespace {

TEST(SessionOps, ATorrentBeingLookedUpIsNotStartedAndBadBytesAreNoTorrent) {
    const testing::TempFolder payload;
    const auto key = testing::make_swarm_torrent(payload.path(), "alone.bin", {20000});
    ASSERT_TRUE(key) << key.error();
    const std::string metainfo = testing::read_file(payload.path() / "alone.bin.torrent");
    OpsRig rig;
    ASSERT_TRUE(rig.session());
    auto looking = rig.spawn(list_torrent(3s, rig.session(), {"magnet:?xt=urn:btih:" + *key + "&x.pe=127.9.0.1:9", true}));
    ASSERT_TRUE(eventually([&] { return !engine_keys(*rig.session()).empty(); }, 5s));
    const auto added = rig.run(add_torrent_to_session(rig.session(), {metainfo, rig.downloads(), {}, {}, true}));
    ASSERT_FALSE(added);
    EXPECT_EQ(added.error().text, "the torrent was listed instead of started");
    EXPECT_FALSE(looking.get());
    EXPECT_TRUE(rig.engine_empties());

    for (const std::string bytes : {"d4:infoi3ee", "not bencode", ""}) {
        const LookupAnswer listed = rig.run(list_torrent(1s, rig.session(), {bytes, false}));
        ASSERT_FALSE(listed) << bytes;
        EXPECT_EQ(listed.error().kind, TorrentError::Kind::NotATorrent) << bytes;
        const auto refused = rig.run(add_torrent_to_session(rig.session(), {bytes, rig.downloads(), {}, {}, false}));
        ASSERT_FALSE(refused) << bytes;
        EXPECT_EQ(refused.error().kind, TorrentError::Kind::NotATorrent) << bytes;
    }
    EXPECT_FALSE(fs::exists(rig.downloads()));
}

}  // namespace
}  // namespace harvel::torrent

namespace harvel::torrent {
namespace {

TEST(SessionOps, ATorrentOfTwoRealFilesIgnoresARename) {
    const Shared shared("pair", {30000, 20000}, 1);
    ASSERT_TRUE(shared.swarm);
    OpsRig rig;
    ASSERT_TRUE(rig.session());
    set_rename(rig.torrents() / "session", shared.key, "elsewhere.bin");
    const auto key = rig.run(add_torrent_to_session(
        rig.session(), {shared.metainfo("pair"), rig.downloads(), {}, shared.swarm->seeders(), false}));
    ASSERT_TRUE(key) << torrent_error_display(key.error());
    ASSERT_TRUE(rig.finishes(*key));
    for (const char* name : {"part0.bin", "part1.bin"}) {
        EXPECT_EQ(sha256_of_file(rig.downloads() / "pair" / name), sha256_of_file(shared.payload.path() / "pair" / name));
    }
    EXPECT_FALSE(fs::exists(rig.downloads() / "elsewhere.bin"));
    EXPECT_FALSE(fs::exists(rig.downloads() / "pair" / "elsewhere.bin"));
}

}  // namespace
}  // namespace harvel::torrent

namespace harvel::torrent {
namespace {

TEST(SessionOps, ARestoredTorrentWithoutItsResumeDataIsCheckedUnderItsRenamedFile) {
    const Shared shared("before.bin", {70000}, 1);
    ASSERT_TRUE(shared.swarm);
    const testing::TempFolder kept;
    const fs::path torrents = kept.path() / "torrents";
    const fs::path downloads = kept.path() / "downloads";
    const std::string metainfo = shared.metainfo("before.bin");
    {
        OpsRig rig(std::nullopt, torrents);
        ASSERT_TRUE(rig.session());
        record_single_file_rename(torrents / "session", shared.key, metainfo, "after.bin");
        const auto key =
            rig.run(add_torrent_to_session(rig.session(), {metainfo, downloads, {}, shared.swarm->seeders(), false}));
        ASSERT_TRUE(key) << torrent_error_display(key.error());
        ASSERT_TRUE(rig.finishes(*key));
    }
    shared.swarm->stop();
    testing::write_file(kept_resume_path(torrents / "session", shared.key), "d5:brokeni1e");
    OpsRig again(std::nullopt, torrents, {shared.key});
    ASSERT_TRUE(again.session());
    // The engine checks a paused torrent's files once it is resumed.
    EXPECT_EQ(again.run(resume_torrent(again.session(), shared.key)), std::nullopt);
    EXPECT_TRUE(eventually([&] {
        const auto snapshot = torrent_snapshot(session_table(*again.session()), shared.key);
        return snapshot && snapshot->have_bytes == 70000;
    }, 20s));
    EXPECT_FALSE(fs::exists(downloads / "before.bin"));
}

}  // namespace
}  // namespace harvel::torrent
