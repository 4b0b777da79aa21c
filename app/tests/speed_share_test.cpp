// The global speed limit's split between the torrent session and the
// other transfers, the torrent side's slow raises, and the global limiter
// an App hands its engine downloads.

#include <gtest/gtest.h>

#include "model/network/proxy_choices.h"
#include "model/network/shared_network.h"

#include "app/queues/speed_share.h"
#include "app/tests/app_rig.h"

namespace harvel::app {
namespace {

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
