// The App's torrent controller: made on first use and its session stopped
// in order when the program's session ends.

#include <gtest/gtest.h>

#include <asio/co_spawn.hpp>
#include <asio/use_future.hpp>

#include "app/core/app.h"
#include "app/tests/app_rig.h"
#include "app/tests/torrent_control_rig.h"

namespace harvel::app {
namespace {

class TorrentAppTest : public test::AppRig {};

TEST_F(TorrentAppTest, TheEndOfTheProgramsSessionStopsTheTorrentSessionInOrder) {
    auto app = make_app();
    TorrentControl* control = app->torrent_control();
    ASSERT_TRUE(control);
    EXPECT_EQ(app->torrent_control(), control);  // one for the App's life
    const auto torrents = folder.path() / "torrents";
    control->set_wanted_config(control_rig::loopback(torrents));
    auto started = asio::co_spawn(runtime->executor(), torrent::start_torrent_session(*control->handles(), {}),
                                  asio::use_future)
                       .get();
    ASSERT_TRUE(started) << started.error();
    const std::weak_ptr<torrent::TorrentSession> session = *std::exchange(started, std::unexpected(std::string()));
    const auto began = std::chrono::steady_clock::now();
    ASSERT_TRUE(app->end_session());
    EXPECT_LT(std::chrono::steady_clock::now() - began, std::chrono::seconds(5));
    EXPECT_EQ(control->session(), nullptr);
    EXPECT_EQ(control->handles()->started, std::nullopt);
    EXPECT_TRUE(session.expired());
}

}  // namespace
}  // namespace harvel::app
