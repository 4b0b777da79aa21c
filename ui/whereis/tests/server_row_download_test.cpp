// The Server row of real downloads, through the App core's rig: a download
// from the loopback server is "this computer" with the computer picture at
// "about 1 ms (near)"; one through tinyproxy on loopback is "through a
// proxy", with the proxy's line in the hover.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "app/tests/app_rig.h"
#include "model/geo/geo_database.h"
#include "model/store/list_file.h"
#include "model/store/list_writer.h"
#include "model/store/store.h"
#include "testing/proxy_servers.h"
#include "ui/whereis/server_place.h"

namespace harvel::ui::whereis {
namespace {

// The manual proxy of the settings' proxy choices.
constexpr std::uint8_t manual_proxy_mode = 3;

class ServerRowDownload : public app::test::AppRig {
protected:
    void SetUp() override {
        app::test::AppRig::SetUp();
        model::geo::preload();
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!model::geo::is_ready() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // The row's Seen once its download ended.
    std::optional<model::Seen> downloaded(const model::Settings& settings) {
        const auto path = folder.path() / "downloads.json";
        const std::vector<model::Item> rows{
            model::Item::create(1, engine::test::url_of(server->url("/file.bin")), folder.path() / "file.bin", {})};
        auto text = model::store::list_text(2, rows, {}, std::nullopt, settings, {});
        EXPECT_TRUE(text) << text.error();
        EXPECT_TRUE(model::store::write_list(path, text.value_or("")));
        auto app = make_app(model::store::load_from(path));
        app->start_download(1, false);
        tick_until_idle(*app, 1);
        const model::Item* item = app->find_item(1);
        EXPECT_EQ(item->status, model::Status::Complete) << item->error.value_or("");
        return item->server;
    }
};

TEST_F(ServerRowDownload, ALoopbackDownloadIsThisComputerAndNear) {
    const auto seen = downloaded({});
    ASSERT_TRUE(seen) << "the row kept nothing of its server";
    EXPECT_EQ(seen->ip, "127.0.0.1");
    EXPECT_FALSE(seen->proxied);
    const Place place = place_of(*seen);
    EXPECT_EQ(place.text, "this computer");
    EXPECT_EQ(place.icon, PlaceIcon::computer);
    // The round trip is the set-up time of a new connection; a download
    // whose every request rode a connection its probe left open measured
    // none, and the row then shows no reach.
    // A loaded machine may take a few milliseconds over loopback.
    if (const auto reach = reach_of(*seen)) {
        EXPECT_THAT(reach->text, ::testing::MatchesRegex("about [0-9]+ ms \\(near\\)"));
        EXPECT_EQ(reach->reach, Reach::near);
    }
}

TEST_F(ServerRowDownload, ADownloadThroughTinyproxyIsThroughAProxy) {
    auto proxy = harvel::testing::TinyProxy::start();
    ASSERT_TRUE(proxy) << proxy.error();
    model::Settings settings;
    settings.proxy_mode = manual_proxy_mode;
    settings.proxy_host = "127.0.0.1";
    settings.proxy_port = std::to_string((*proxy)->port());
    settings.proxy_http = true;
    settings.proxy_https = true;
    const auto seen = downloaded(settings);
    ASSERT_TRUE(seen);
    EXPECT_TRUE(seen->proxied);
    const Place place = place_of(*seen);
    EXPECT_EQ(place.text, "through a proxy");
    EXPECT_EQ(place.icon, PlaceIcon::computer);
    EXPECT_NE(hover_text(*seen).find("A proxy carries this download"), std::string::npos) << hover_text(*seen);
}

}  // namespace
}  // namespace harvel::ui::whereis
