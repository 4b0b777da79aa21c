// The global speed limit's split between the torrent session and the
// other transfers, the torrent side's slow raises, and the global limiter
// an App hands its engine downloads; the split against a real seeder and
// the loopback server, read back from the torrent session.

#include <gtest/gtest.h>

#include <algorithm>

#include "model/network/proxy_choices.h"
#include "model/network/shared_network.h"

#include "app/queues/speed_share.h"
#include "app/tests/app_rig.h"
#include "app/tests/torrent_control_rig.h"
#include "testing/torrent_swarm.h"
#include "torrent/session/lab_peers.h"
#include "torrent/tests/engine_peek.h"

namespace harvel::app {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

TEST(SpeedShare, EachSideGetsHalfAndWhatTheOtherLeaves) {
    constexpr std::uint64_t limit = 100 * 1024;
    struct Case {
        std::string name;
        double torrent_speed;
        double other_speed;
        LimitShares shares;
    };
    const Case cases[] = {
        {"nothing runs: each may take it all", 0, 0, {102'400, 102'400}},
        {"torrents use their half: the others keep theirs", 0.85 * 51'200, 0, {102'400, 51'200}},
        {"torrents use a little", 20'000, 0, {102'400, 82'400}},
        // 102,400 − 30,000 rounded down to eighths of the limit.
        {"the others use a little", 0, 30'000, {64'000, 102'400}},
        {"both busy", 60'000, 60'000, {51'200, 51'200}},
    };
    for (const Case& c : cases) EXPECT_EQ(share_limit(limit, c.torrent_speed, c.other_speed), c.shares) << c.name;
    EXPECT_EQ(share_limit(1, 0, 0), (LimitShares{1024, 1024}));
}

TEST(SpeedShare, TheTorrentLimitFallsAtOnceAndRisesAfterTwoSeconds) {
    const auto start = std::chrono::steady_clock::time_point{} + 1h;
    TorrentLimit limit = next_torrent_limit({}, true, 50'000, start);
    EXPECT_EQ(limit, (TorrentLimit{true, 50'000, start}));
    limit = next_torrent_limit(limit, true, 40'000, start + 1s);
    EXPECT_EQ(limit.rate, 40'000U);
    limit = next_torrent_limit(limit, true, 90'000, start + 2s);
    EXPECT_EQ(limit.rate, 40'000U);
    limit = next_torrent_limit(limit, true, 90'000, start + 3s + 1ms);
    EXPECT_EQ(limit.rate, 90'000U);
    limit = next_torrent_limit(limit, false, 0, start + 3s + 2ms);
    EXPECT_FALSE(limit.on);
}

class SpeedShareAppTest : public test::AppRig {};

TEST_F(SpeedShareAppTest, TheGlobalLimiterGetsTheOtherTransfersShare) {
    auto app = make_app();
    app->settings.global_limit_on = true;
    app->settings.global_limit_kb = 100;
    app->run_command();
    EXPECT_EQ(app->limiter->rate(), 102'400U);
    app->settings.global_limit_kb = 0;  // counts as 1
    app->run_command();
    EXPECT_EQ(app->limiter->rate(), 1024U);
    app->settings.global_limit_on = false;
    app->run_command();
    EXPECT_FALSE(app->limiter->rate());
}

// A torrent row from a seeder held to 300,000 B/s and an engine download
// from the loopback server held to as much, under a limit of 1 MiB/s: each
// side's speed moves the other's share.
TEST_F(SpeedShareAppTest, TheSplitFollowsTheTorrentRowAndTheEngineDownloadAsTheSessionReadsIt) {
    setenv("QRV_TEST_TORRENT_LOOPBACK", "", 1);
    if (!torrent::loopback_test_nodes()) GTEST_SKIP() << "a session started before the loopback mode was set";
    constexpr std::uint64_t rate = 300'000;
    constexpr int limit = 1 << 20;
    testing::TempFolder payload;
    const auto key = testing::make_swarm_torrent(payload.path(), "split.bin", {8'000'000});
    ASSERT_TRUE(key) << key.error();
    const fs::path torrent_file = payload.path() / "split.bin.torrent";
    testing::SwarmPlan plan;
    plan.seeders = {{"127.10.0.1", torrent_file, payload.path(), rate, false}};
    auto swarm = testing::TorrentSwarm::start(plan);
    ASSERT_TRUE(swarm) << swarm.error();
    setenv("QRV_OFFSCREEN", "1", 1);
    setenv("QRV_TEST_LAB_PEERS", (*swarm)->seeders().front().c_str(), 1);
    if (torrent::lab_peers().empty()) GTEST_SKIP() << "the lab peers' switch was read before this test";

    auto app = make_app();
    app->settings.global_limit_on = true;
    app->settings.global_limit_kb = 1024;
    TorrentControl* control = app->torrent_control();
    ASSERT_TRUE(control && control->torrents_folder());
    control_rig::write_file(kept_torrent_path(*control->torrents_folder(), *key), testing::read_file(torrent_file));
    model::Item row = model::Item::create(app->next_id++, *engine::Url::parse(magnet_link_for(*key, "split.bin")),
                                          folder.path() / "got" / "split.bin", {});
    model::TorrentSpec torrent;
    torrent.hash = *key;
    torrent.folder = folder.path() / "got";
    row.torrent = std::move(torrent);
    app->items.push_back(std::move(row));
    const std::uint64_t torrent_row = app->items.back().id;
    app->start_download(torrent_row, false);

    const auto session_share = [&] {
        app->run_command();
        const auto session = control->session();
        return session ? torrent::peek::session_limits(*session).first : -1;
    };
    const auto others_share = [&] { return app->limiter->rate().value_or(0); };
    // The torrent uses about 300,000 of it: the others may take the rest,
    // in eighths of the limit and never less than half. How much of the
    // rest depends on the seeder's measured rate, which a loaded machine
    // moves by an eighth either way.
    const auto moved_by_the_other_side = [&](std::uint64_t share) {
        return share >= limit / 2 && share <= limit - limit / 8;
    };
    EXPECT_TRUE(control_rig::eventually(
        [&] { return session_share() == limit && moved_by_the_other_side(others_share()); }, 20s))
        << session_share() << " " << others_share();

    // The others use 300,000 too: the torrents get the rest in eighths of the limit.
    server->put("/held.bin", testing::Body::generated(7, 8'000'000));
    const std::uint64_t web_row = add_row(*app, "/held.bin?rate=300000", "held.bin").id;
    app->start_download(web_row, false);
    // Its first bytes may wait on a disk that other programs keep busy with
    // their own syncs; the split is looked for once they come.
    const auto web_bytes = [&] {
        app->run_command();
        const auto row = std::ranges::find(app->items, web_row, &model::Item::id);
        return row == app->items.end() ? 0 : row->downloaded;
    };
    ASSERT_TRUE(control_rig::eventually([&] { return web_bytes() > 0; }, 60s)) << "the web download never started";
    // Both sides are read in one look: the split moves with every measure,
    // and two looks apart can each see another step of it.
    EXPECT_TRUE(control_rig::eventually(
        [&] {
            const auto held = session_share();
            return held > 0 && moved_by_the_other_side(static_cast<std::uint64_t>(held)) &&
                   moved_by_the_other_side(others_share());
        },
        20s))
        << "the session holds " << session_share() << ", the App wants " << app->speed_share.torrent_limit.rate
        << " for the torrents and " << others_share() << " for the others, measured at "
        << app->speed_share.other_speed << " B/s after " << web_bytes() << " bytes of the web download";

    // Nothing else runs: the whole limit again.
    app->stop_download(web_row);
    tick_until_idle(*app, web_row);
    EXPECT_TRUE(control_rig::eventually([&] { return session_share() == limit; }, 20s)) << session_share();
    app->stop_download(torrent_row);
    tick_until_idle(*app, torrent_row);
    unsetenv("QRV_TEST_LAB_PEERS");
}

// New connections of the program's own take the settings' choices from
// the next frame on.
TEST_F(SpeedShareAppTest, TheNetworkChoicesReachTheProgramsOwnConnections) {
    auto app = make_app();
    app->settings.proxy_mode = model::proxy_mode_manual;
    app->settings.proxy_host = "127.0.0.1";
    app->settings.proxy_port = "3128";
    app->run_command();
    const auto snapshot = model::net_config_snapshot();
    const auto* manual = std::get_if<engine::ProxyChoice::Manual>(&snapshot.proxy.mode);
    ASSERT_NE(manual, nullptr);
    EXPECT_NE(manual->address.find("127.0.0.1:3128"), std::string::npos) << manual->address;
    app->settings.proxy_mode = model::proxy_mode_none;
    app->settings.proxy_from_browser = false;
    app->run_command();
    EXPECT_TRUE(std::holds_alternative<engine::ProxyChoice::None>(model::net_config_snapshot().proxy.mode));
}

}  // namespace
}  // namespace harvel::app
