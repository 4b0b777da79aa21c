// The application core against the loopback server, through the App's own
// operations: starts and resumes, removals, the headers a download sends,
// the list's fix-ups at start and the list-save notice.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <thread>

#include "torrent/session/session_config.h"
#include "app/core/download_options.h"
#include "app/tests/app_rig.h"
#include "app/tests/deletion_watch.h"
#include "app/torrents/torrent_control.h"
#include "engine/state/sidecar_paths.h"
#include "i18n/ui_locale.h"
#include "model/settings/settings.h"

namespace harvel::app {
namespace {

namespace fs = std::filesystem;
using engine::test::file_size;
using test::file_sha256;
using test::log_has;
using AppCoreTest = test::AppRig;

TEST_F(AppCoreTest, AStartCompletesWithTheSourceBytes) {
    auto app = make_app();
    const std::uint64_t id = add_row(*app, "/file.bin").id;
    app->start_download(id, false);
    ASSERT_TRUE(app->is_running(id));
    tick_until_idle(*app, id);
    const model::Item& row = *app->find_item(id);
    EXPECT_EQ(row.status, model::Status::Complete) << row.error.value_or("");
    EXPECT_EQ(row.downloaded, file_size);
    EXPECT_TRUE(log_has(row, "Started"));
    EXPECT_EQ(file_sha256(row.dest), engine::test::source_sha256());
}

TEST_F(AppCoreTest, StopThenStartResumesWithARange) {
    auto app = make_app();
    const std::uint64_t id = stopped_part_way(*app);
    ASSERT_EQ(app->find_item(id)->status, model::Status::Stopped);
    ASSERT_TRUE(fs::exists(engine::state_path(app->find_item(id)->dest)));

    app->start_download(id, false);
    tick_until_idle(*app, id);
    const model::Item& row = *app->find_item(id);
    EXPECT_EQ(row.status, model::Status::Complete) << row.error.value_or("");
    EXPECT_TRUE(log_has(row, "Resumed"));
    EXPECT_EQ(file_sha256(row.dest), engine::test::source_sha256());
    const auto heads = heads_for("/file.bin");
    EXPECT_TRUE(std::any_of(heads.begin(), heads.end(),
                            [](const std::string& head) { return head.find("Range: bytes=") != std::string::npos; }));
}

TEST_F(AppCoreTest, DeleteTakesTheFilesAndRemoveKeepsThem) {
    for (const bool with_files : {true, false}) {
        auto app = make_app();
        const std::uint64_t id = add_row(*app, "/file.bin", with_files ? "deleted.bin" : "kept.bin").id;
        app->queues.front().items.push_back(id);
        app->start_download(id, false);
        tick_until_idle(*app, id);
        const fs::path dest = app->find_item(id)->dest;
        std::ofstream(engine::part_path(dest)) << "left";
        std::ofstream(engine::state_path(dest)) << "{}";

        test::DeletionWatch deletions(*app);
        app->remove_download(id, with_files);
        if (with_files) {
            ASSERT_TRUE(deletions.ended_over_frames(1));
        }
        EXPECT_EQ(deletions.ended_now(), with_files ? 1U : 0U) << "no job without files";
        EXPECT_EQ(app->find_item(id), nullptr);
        EXPECT_TRUE(app->queues.front().items.empty());
        for (const fs::path& file : {dest, engine::part_path(dest), engine::state_path(dest)}) {
            EXPECT_EQ(fs::exists(file), !with_files) << file;
        }
    }
}

TEST_F(AppCoreTest, ARunningRowIsNeitherRemovedNorStartedTwice) {
    auto app = make_app();
    const std::uint64_t id = add_row(*app, "/file.bin?rate=100000").id;
    app->start_download(id, false);
    app->start_download(id, false);
    app->remove_download(id, true);
    ASSERT_NE(app->find_item(id), nullptr);
    EXPECT_EQ(std::count_if(app->find_item(id)->log.begin(), app->find_item(id)->log.end(),
                            [](const model::LogEntry& entry) { return entry.text == "Started"; }),
              1);
    app->stop_download(id);
    tick_until_idle(*app, id);
}

TEST_F(AppCoreTest, LoginAndRequestHeadersReachTheServer) {
    struct Case {
        std::string name;
        std::optional<std::string> referer;
        std::optional<model::RowLogin> login;
        std::vector<std::string> present;
        std::vector<std::string> absent;
    };
    const std::string own = server->url("/page?q=1");
    const Case cases[] = {
        {"same-origin.bin", own + "#frag", std::nullopt, {"Referer: " + own + "\r\n"}, {"frag", "Authorization"}},
        {"cross.bin", "http://other.example:8080/a/b?c", std::nullopt, {"Referer: http://other.example:8080/\r\n"}, {}},
        {"https.bin", "https://secure.example/x", std::nullopt, {}, {"Referer:"}},
        {"login.bin", std::nullopt, model::RowLogin{"ann", "secret"}, {"Authorization: Basic YW5uOnNlY3JldA=="}, {}},
    };
    auto app = make_app();
    for (const Case& c : cases) {
        server->put("/" + c.name, harvel::testing::Body::generated(1, 1000));
        model::Item& row = add_row(*app, "/" + c.name, c.name);
        row.origin.edit().referer = c.referer;
        row.own_login = c.login;
        const std::uint64_t id = row.id;
        app->start_download(id, false);
        tick_until_idle(*app, id);
        const auto heads = heads_for("/" + c.name);
        ASSERT_FALSE(heads.empty()) << c.name;
        for (const auto& text : c.present) EXPECT_NE(heads.front().find(text), std::string::npos) << c.name << text;
        for (const auto& text : c.absent) EXPECT_EQ(heads.front().find(text), std::string::npos) << c.name << text;
    }
}

TEST_F(AppCoreTest, ARedirectToAnotherOriginDropsTheLoginAndCookies) {
    auto second = engine::test::start_server();
    second->put("/file.bin", harvel::testing::Body::generated(engine::test::seed, file_size));
    server->set_route("/hop", harvel::testing::RouteOptions{
                                  .redirect = harvel::testing::Redirect{.target = second->url("/file.bin")}});
    auto app = make_app();
    model::Item& row = add_row(*app, "/hop");
    row.own_login = model::RowLogin{"ann", "secret"};
    row.origin.edit().cookies = "session=1";
    const std::uint64_t id = row.id;
    app->start_download(id, false);
    tick_until_idle(*app, id);
    EXPECT_EQ(app->find_item(id)->status, model::Status::Complete) << app->find_item(id)->error.value_or("");
    ASSERT_FALSE(heads_for("/hop").empty());
    EXPECT_NE(heads_for("/hop").front().find("Authorization:"), std::string::npos);
    for (const auto& record : second->requests()) {
        EXPECT_EQ(record.raw_head.find("Authorization:"), std::string::npos);
        EXPECT_EQ(record.raw_head.find("Cookie:"), std::string::npos);
    }
}

TEST_F(AppCoreTest, ChangesReachTheListFile) {
    auto app = make_app();
    const std::uint64_t id = add_row(*app, "/file.bin").id;
    app->start_download(id, false);
    tick_until_idle(*app, id);
    app->end_session();
    const auto loaded = model::store::load_from(folder.path() / "downloads.json");
    ASSERT_EQ(loaded.rows.size(), 1U);
    EXPECT_EQ(loaded.rows.front().status, model::Status::Complete);
    EXPECT_EQ(loaded.rows.front().downloaded, file_size);
}

TEST_F(AppCoreTest, TheSavedLanguageIsAppliedAndOneTheInterfaceLacksFollowsTheSystem) {
    struct Case {
        std::optional<std::string> saved;
        std::optional<std::string> kept;
        std::string_view applied;
    };
    for (const Case& c : {Case{"FA_ir", "fa", "fa"}, Case{"en", "en", "en"}, Case{"xx", std::nullopt, "en"}}) {
        model::store::LoadedList list;
        list.settings.language = c.saved;
        auto app = make_app(std::move(list));
        EXPECT_EQ(app->settings.language, c.kept) << c.saved.value_or("none");
        EXPECT_EQ(i18n::ui_language(), c.applied) << c.saved.value_or("none");
    }
    i18n::set_ui_language("en");
}

TEST_F(AppCoreTest, StartFixesUpQueuesCategoriesAndTheView) {
    model::store::LoadedList list;
    model::Item torrent = model::Item::create(1, engine::test::url_of(server->url("/t")), folder.path() / "t",
                                              model::Category{model::CategoryKind::Music});
    torrent.torrent.emplace();
    list.rows.push_back(torrent);
    list.rows.push_back(model::Item::create(2, engine::test::url_of(server->url("/c")), folder.path() / "c",
                                            model::Category::custom(77)));
    list.queues.push_back(model::Queue::create("only", false));
    auto app = make_app(std::move(list));
    ASSERT_EQ(app->queues.size(), 2U);
    EXPECT_EQ(app->queues[0].name, model::main_queue_name);
    EXPECT_TRUE(app->queues[1].sync);
    EXPECT_EQ(app->items[0].category.kind, model::CategoryKind::Torrents);
    EXPECT_EQ(app->items[1].category.kind, model::CategoryKind::General);

    // A torrent row starts through the torrent session, which stays on this computer.
    setenv("QRV_TEST_TORRENT_LOOPBACK", "", 1);
    if (!torrent::loopback_test_nodes()) return;
    app->start_download(1, false);
    EXPECT_EQ(app->items[0].status, model::Status::Downloading) << app->items[0].error.value_or("");
    EXPECT_TRUE(app->items[0].job);
    ASSERT_TRUE(app->torrent_control());
    EXPECT_EQ(app->torrent_control()->torrents_folder(), folder.path() / "torrents");
    app->stop_download(1);
}

TEST_F(AppCoreTest, AFailedSaveIsToldOncePerDistinctError) {
    auto app = make_app();
    app->list_save_failed("disk full");
    ASSERT_TRUE(app->message);
    app->message.reset();
    app->list_save_failed("disk full");
    EXPECT_FALSE(app->message);
    app->list_save_failed(std::nullopt);
    app->list_save_failed("disk full");
    EXPECT_TRUE(app->message);
}

TEST(RefererRules, FollowTheBrowsersDefault) {
    const auto address = *engine::Url::parse("http://files.example/dl/a.zip");
    const struct {
        std::string referer;
        std::optional<std::string> sent;
    } cases[] = {
        {"http://user:pw@files.example/page?x=1#top", "http://files.example/page?x=1"},
        {"http://other.example:81/page", "http://other.example:81/"},
        {"https://files.example/page", std::nullopt},
        {"ftp://files.example/", std::nullopt},
        {"not an address", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(referer_header(c.referer, address), c.sent) << c.referer;
}

TEST(LoginRules, TheRowFirstThenTheFtpAddress) {
    const model::Settings settings;
    const auto ftp = *engine::Url::parse("ftp://me%40home:p%3Ass@files.example/a");
    const auto ftp_no_password = *engine::Url::parse("ftp://me@files.example/a");
    const engine::Login own{"row", "pw"};
    EXPECT_EQ(login_for(settings, ftp, own)->user, "row");
    const auto from_address = login_for(settings, ftp, std::nullopt);
    ASSERT_TRUE(from_address);
    EXPECT_EQ(from_address->user, "me@home");
    EXPECT_EQ(from_address->password, "p:ss");
    EXPECT_FALSE(login_for(settings, ftp_no_password, std::nullopt));
}

}  // namespace
}  // namespace harvel::app
