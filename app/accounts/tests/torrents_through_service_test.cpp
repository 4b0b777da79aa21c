// Torrents through a premium-link account, against the services' stand-in
// whose listed links point at the loopback server: a magnet link from the
// channel becomes a row the service downloads first, shown at the service,
// then fetched byte for byte; a stopped row keeps the service's transfer
// and a later start follows it; the row's own limit reaches the file
// download; an added .torrent goes there without being kept; and without
// such an account every torrent takes the session's road.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>

#include <nlohmann/json.hpp>

#include "app/accounts/tests/accounts_rig.h"
#include "app/core/row_texts.h"
#include "app/tests/app_rig.h"
#include "app/torrents/kept_torrents.h"
#include "model/categories/category_folders.h"
#include "testing/generated_body.h"
#include "testing/temp_folder.h"
#include "testing/torrent_swarm.h"
#include "torrent/metainfo/metainfo.h"

namespace harvel::app::accounts::test {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using model::ServiceKind;

// The id RD1 is part of the info and delete routes, so a test's answer to rd_add must give that
// same id or the later requests won't match.
constexpr const char* rd_hosts = "GET /rest/1.0/hosts/domains";
constexpr const char* pm_hosts = "GET /api/services/list";
constexpr const char* rd_add = "POST /rest/1.0/torrents/addMagnet";
constexpr const char* rd_info = "GET /rest/1.0/torrents/info/RD1";
constexpr const char* rd_delete = "DELETE /rest/1.0/torrents/delete/RD1";
constexpr const char* rd_unrestrict = "POST /rest/1.0/unrestrict/link";
constexpr const char* pm_create = "POST /api/transfer/create";
constexpr const char* pm_list = "GET /api/transfer/list";
// The dn part names the row as soon as it is added, before the service has answered.
constexpr const char* magnet = "magnet:?xt=urn:btih:0123456789abcdef0123456789abcdef01234567&dn=Pack";
constexpr const char* through_rd = "Through Real-Debrid: the service downloads the torrent, then Harvel its files";

// Gives the text as a JSON string, quotes and escapes included, so that an address can be spliced
// into a raw answer.
std::string quoted(const std::string& text) { return nlohmann::json(text).dump(); }

// std::to_string writes 42 as 42.000000, which is still a valid JSON number. Files and links stay
// empty, since the service has nothing to hand over yet.
std::string rd_running(double progress) {
    return R"({"filename":"Pack","status":"downloading","progress":)" + std::to_string(progress) +
           R"(,"files":[],"links":[]})";
}

// The secret has the form that signing in with a pasted key stores. The id goes into the key, so
// account 1 sends "key-1" and two accounts never share one.
model::DebridAccount account(std::uint64_t id, ServiceKind service) {
    return {.id = id, .service = service, .enabled = true, .user = "ann", .state = "",
            .secret = R"({"kind":"token","token":"key-)" + std::to_string(id) + R"("})"};
}

class TorrentsThroughService : public app::test::AppRig {
protected:
    TorrentsThroughService() {
        standin().reset();
        standin().fallback(rd_hosts, StandinAnswer::json(R"(["rd.host.test"])"));
        standin().fallback(pm_hosts, StandinAnswer::json(R"({"status":"success","directdl":[]})"));
        standin().fallback(rd_delete, StandinAnswer::json("", 204));
        // Each host link unlocks to the file it stands for.
        standin().handle(rd_unrestrict, [](const StandinRequest& asked) {
            // Hands the requested link back as the direct address, so a link such as the one
            // serve() returns for a.bin is downloaded from the loopback server itself.
            const std::string direct = asked.value("link").value_or("");
            return StandinAnswer::json(R"({"download":)" + quoted(direct) + R"(,"filesize":0,"chunks":1})");
        });
    }

    // Starts an app with the given accounts and both switches on, and returns once their clients
    // exist. The settings must be in place before the first frame, which reads them. A test that
    // wants a switch off changes it afterwards.
    std::unique_ptr<App> service_app(std::vector<model::DebridAccount> accounts,
                                     model::store::LoadedList list = {}) {
        auto app = make_app(std::move(list));
        app->downloads_folder = folder.path() / "downloads";
        app->settings.debrid_accounts = std::move(accounts);
        app->settings.debrid_on = true;
        app->settings.debrid_torrents = true;
        app->run_command();  // the first frame builds the accounts' clients
        // Mega-Debrid takes no torrents, so with it alone the wait for a torrent account would run
        // out. In that case any finished client is enough.
        const bool any_for_torrents = std::ranges::any_of(
            app->settings.debrid_accounts, [](const auto& a) { return a.service != ServiceKind::MegaDebrid; });
        if (any_for_torrents) {
            EXPECT_TRUE(eventually([&] { return app->premium_links.registry.first_torrent_account().has_value(); }));
        } else {
            EXPECT_TRUE(eventually([&] { return !app->premium_links.registry.clients().empty(); }));
        }
        return app;
    }

    // Serves `size` bytes of `seed`'s content at /files/<name>; gives its address.
    std::string serve(const std::string& name, std::uint64_t seed, std::size_t size) {
        // The content follows from seed and size alone, so a test can generate the same bytes
        // again and compare them with the file on disk.
        server->put("/files/" + name, harvel::testing::Body::generated(seed, size));
        return server->url("/files/" + name);
    }

    // Sets nothing but the address, so name, folder and category are left for the app to choose.
    static void send_magnet(App& app, const std::string& link) {
        ipc::IpcRequest request;
        request.url = link;
        app.apply_request(std::move(request));
    }

    // Works out the folder from the app's own settings, as the expected place for a torrent that
    // came without one.
    fs::path torrents_folder(const App& app) const {
        return model::category_folder(model::Category{model::CategoryKind::Torrents}, app.downloads_folder,
                                      app.settings.category_dirs);
    }

    static std::string status_of(const model::Item& item) { return item_status_text(item, row_live(item)); }

    // Frames until `done` holds (20 s at most).
    static bool frames_until(App& app, const std::function<bool()>& done) {
        // A frame runs before each look, so that what the job has published in the meantime can
        // reach the row.
        return eventually([&] {
            app.run_command();
            return done();
        });
    }
};

TEST_F(TorrentsThroughService, AMagnetFromTheChannelIsFetchedByTheServiceThenByHarvelByteForByte) {
    const std::string a = serve("a.bin", 1, 40'000);
    const std::string b = serve("b.bin", 2, 25'000);
    standin().queue(rd_add, StandinAnswer::json(R"({"id":"RD1","uri":"x"})", 201));
    // A single running answer, then the finished one for each later request. The row therefore
    // passes through 42% exactly once.
    standin().queue(rd_info, StandinAnswer::json(rd_running(42)));
    // Files and links are matched by position: the first link is a.bin, the second sub/b.bin. The
    // leading /Pack is the torrent's own folder and must not appear twice on disk.
    standin().fallback(rd_info, StandinAnswer::json(R"({"filename":"Pack","status":"downloaded","progress":100,)"
                                                    R"("files":[{"path":"/Pack/a.bin","bytes":40000,"selected":1},)"
                                                    R"({"path":"/Pack/sub/b.bin","bytes":25000,"selected":1}],)"
                                                    R"("links":[)" + quoted(a) + "," + quoted(b) + "]}"));
    auto app = service_app({account(1, ServiceKind::RealDebrid)});

    send_magnet(*app, magnet);
    // No frame has run since the magnet was sent: the row exists as soon as the request is
    // applied.
    ASSERT_EQ(app->items.size(), 1U);
    EXPECT_TRUE(app->pending_torrent_adds.empty()) << "no look-up in the torrent session";
    const std::uint64_t id = app->items[0].id;
    {
        const model::Item& row = app->items[0];
        ASSERT_TRUE(row.remote);
        EXPECT_EQ(row.remote->account, 1U);
        EXPECT_EQ(row.remote->folder, torrents_folder(*app));
        EXPECT_EQ(row.file_name, "Pack");
        EXPECT_EQ(row.category.kind, model::CategoryKind::Torrents);
        // Guards the three indexes below, which would read past the end of a shorter log.
        ASSERT_GE(row.log.size(), 3U);
        EXPECT_EQ(row.log[0].text, "Added from a magnet link");
        EXPECT_EQ(row.log[1].text, through_rd);
        EXPECT_EQ(row.log[2].text, "Started");
    }
    // The text has to be caught between two requests for the transfer's state, as the next answer
    // already says downloaded.
    EXPECT_TRUE(frames_until(*app, [&] { return status_of(*app->find_item(id)) == "42.00% at Real-Debrid"; }));
    tick_until_idle(*app, id);

    const model::Item& row = *app->find_item(id);
    ASSERT_EQ(row.status, model::Status::Complete) << row.error.value_or("");
    const fs::path pack = torrents_folder(*app) / "Pack";
    // Seeds 1 and 2 are the ones given to serve() above. Different seeds make a swap of the two
    // files show up, and not just a wrong length.
    EXPECT_EQ(harvel::testing::read_file(pack / "a.bin"), harvel::testing::generated_bytes(1, 0, 40'000));
    EXPECT_EQ(harvel::testing::read_file(pack / "sub" / "b.bin"), harvel::testing::generated_bytes(2, 0, 25'000));
    ASSERT_TRUE(row.written_files);
    // ElementsAre checks the order too: the files are recorded in the order the service listed
    // them.
    EXPECT_THAT(*row.written_files, ElementsAre(pack / "a.bin", pack / "sub" / "b.bin"));
    EXPECT_EQ(row.remote->transfer, "RD1");
    // The sum over both files: 40,000 + 25,000.
    EXPECT_EQ(row.downloaded, 65'000U);
    // The Pack folder was made by this download, so it must not be marked as the user's own.
    EXPECT_FALSE(row.preexisting_folder);
    // Stops the test if nothing was submitted, before the first request is read by index.
    ASSERT_EQ(standin().count(rd_add), 1U);
    EXPECT_EQ(standin().requests_to(rd_add)[0].value("magnet"), magnet);
    EXPECT_FALSE(fs::exists(folder.path() / "torrents")) << "the torrent session never started";
}

TEST_F(TorrentsThroughService, TheRowIsNamedByTheUserElseByTheLinkElseTorrent) {
    auto app = service_app({account(1, ServiceKind::RealDebrid)});
    struct Case {
        std::string link;
        std::optional<std::string> name;
        std::string file_name;
    };
    // A bare link without dn, to which the cases append their names.
    const std::string hash = "magnet:?xt=urn:btih:0123456789abcdef0123456789abcdef01234567";
    // A blank name counts as none, on either side: dn=%20 decodes to a space and gives "torrent",
    // and a user's " " falls back to the link's Pack. Of two dn parts the first wins. The %2F
    // decodes to a slash, which would split the path, so "a/b" becomes "a_b".
    for (const Case& c : {Case{hash, std::nullopt, "torrent"}, Case{hash + "&dn=%20", std::nullopt, "torrent"},
                          Case{hash + "&dn=My%20Show&dn=Other", std::nullopt, "My Show"},
                          Case{hash + "&dn=a%2Fb", std::nullopt, "a_b"},
                          Case{hash + "&dn=Pack", std::string("Mine"), "Mine"},
                          Case{hash + "&dn=Pack", std::string(" "), "Pack"}}) {
        const fs::path into = folder.path() / "in";
        const auto added = app->add_torrent_through_service(engine::Url::parse(c.link).value(), into,
                                                            model::Category{model::CategoryKind::Torrents}, false,
                                                            c.name);
        ASSERT_TRUE(added) << c.link;
        const model::Item& row = *app->find_item(*added);
        EXPECT_EQ(row.file_name, c.file_name) << c.link;
        EXPECT_EQ(row.dest, into / c.file_name) << c.link;
        // Keeps the user's name as it was given, even when it was not used: for " " the row is
        // called Pack while renamed is still " ".
        EXPECT_EQ(row.remote->renamed, c.name) << c.link;
        // There is no transfer id until the service has accepted the torrent.
        EXPECT_FALSE(row.remote->transfer);
        EXPECT_FALSE(row.job) << "filed for later, not started";
    }
    // A folder of that name with something in it was there before.
    fs::create_directories(folder.path() / "in" / "Full");
    // The temporary stream closes at the end of this statement, so the file is on disk before the
    // torrent is added. An empty folder would not make the case, since the mark is about content
    // that was there before.
    std::ofstream(folder.path() / "in" / "Full" / "mine.txt") << "the user's";
    const auto added = app->add_torrent_through_service(engine::Url::parse(hash + "&dn=Full").value(),
                                                        folder.path() / "in",
                                                        model::Category{model::CategoryKind::Torrents}, false,
                                                        std::nullopt);
    EXPECT_TRUE(app->find_item(*added)->preexisting_folder);
}

TEST_F(TorrentsThroughService, AStoppedRowKeepsTheTransferAndAStartAfterARestartFollowsIt) {
    standin().queue(rd_add, StandinAnswer::json(R"({"id":"RD1","uri":"x"})", 201));
    // The transfer stays at 10% for good, so nothing but a stop can end the job.
    standin().fallback(rd_info, StandinAnswer::json(rd_running(10)));
    auto app = service_app({account(1, ServiceKind::RealDebrid)});
    send_magnet(*app, magnet);
    ASSERT_EQ(app->items.size(), 1U);
    const std::uint64_t id = app->items[0].id;
    // The stop has to come after the service's id has reached the row. An earlier one could end
    // the job before there is a transfer to keep.
    ASSERT_TRUE(frames_until(*app, [&] { return app->find_item(id)->remote->transfer.has_value(); }));
    EXPECT_EQ(app->find_item(id)->remote->transfer, "RD1");

    // Measures that a stop takes effect within a second, although the service keeps answering that
    // the transfer is running.
    const auto asked_to_stop = std::chrono::steady_clock::now();
    app->stop_download(id);
    ASSERT_TRUE(frames_until(*app, [&] { return !app->is_running(id); }));
    EXPECT_LT(std::chrono::steady_clock::now() - asked_to_stop, std::chrono::seconds(1));
    EXPECT_EQ(app->find_item(id)->status, model::Status::Stopped);
    EXPECT_EQ(app->find_item(id)->remote->transfer, "RD1");

    app->save_list_now();
    const fs::path list_file = folder.path() / "downloads.json";
    // The file is polled because the save may still be under way when the call returns. Waiting
    // for RD1 makes sure that the saved row already includes the transfer.
    ASSERT_TRUE(eventually([&] { return harvel::testing::read_file(list_file).find("RD1") != std::string::npos; }));
    // Copied because the next line destroys the app and its settings.
    const std::vector<model::DebridAccount> accounts = app->settings.debrid_accounts;
    app.reset();

    // From here on the transfer's id is known from the file alone, as after a real restart.
    model::store::LoadedList list = model::store::load_from(list_file);
    ASSERT_EQ(list.rows.size(), 1U);
    const std::size_t asked_before = standin().count(rd_info);
    auto next = service_app(accounts, std::move(list));
    // The log says "Resumed" here, where a new row's first start says "Started".
    next->start_download(id, false);
    EXPECT_EQ(next->find_item(id)->log.back().text, "Resumed");
    EXPECT_TRUE(standin().wait_for(rd_info, asked_before + 1));
    // Still the first app's submission: the second one asks about RD1 instead of sending the
    // magnet again.
    EXPECT_EQ(standin().count(rd_add), 1U) << "no second submission";
    next->stop_download(id);
    tick_until_idle(*next, id);
}

TEST_F(TorrentsThroughService, AServiceThatGivesNoPercentageShowsDotsAtItsName) {
    standin().queue(pm_create, StandinAnswer::json(R"({"status":"success","id":"PM1","type":"torrent"})"));
    // Premiumize lists all transfers in one answer, where the row's own is found by its id. The
    // entry has no progress field, which is why dots stand in for a percentage.
    standin().fallback(pm_list, StandinAnswer::json(R"({"status":"success","transfers":[)"
                                                    R"({"id":"PM1","name":"Big","status":"running"}]})"));
    // Mega-Debrid comes first on purpose, so the test fails if the app simply takes the first
    // account.
    auto app = service_app({account(3, ServiceKind::MegaDebrid), account(4, ServiceKind::Premiumize)});
    send_magnet(*app, magnet);
    ASSERT_EQ(app->items.size(), 1U);
    const std::uint64_t id = app->items[0].id;
    EXPECT_EQ(app->items[0].remote->account, 4U) << "Mega-Debrid takes no torrents";
    EXPECT_TRUE(frames_until(*app, [&] { return status_of(*app->find_item(id)) == "... at Premiumize"; }));
    app->stop_download(id);
    tick_until_idle(*app, id);
    EXPECT_EQ(app->find_item(id)->status, model::Status::Stopped);
}

TEST_F(TorrentsThroughService, TheRowsOwnLimitReachesTheFileDownload) {
    // 8 << 20 is 8,388,608 bytes, the size the service's answer gives below. At the row's limit of
    // 102,400 bytes a second the file takes about 82 seconds, so it is still running when the
    // limit is examined.
    const std::string big = serve("big.bin", 3, 8 << 20);
    standin().queue(rd_add, StandinAnswer::json(R"({"id":"RD1","uri":"x"})", 201));
    standin().fallback(rd_info, StandinAnswer::json(R"({"filename":"big.bin","status":"downloaded","progress":100,)"
                                                    R"("files":[{"path":"/big.bin","bytes":8388608,"selected":1}],)"
                                                    R"("links":[)" + quoted(big) + "]}"));
    auto app = service_app({account(1, ServiceKind::RealDebrid)});
    const auto added = app->add_torrent_through_service(engine::Url::parse(magnet).value(), folder.path() / "in",
                                                        model::Category{model::CategoryKind::Torrents}, false,
                                                        std::nullopt);
    model::Item& row = *app->find_item(*added);
    // Set while the row is filed but not started, so the limit has to travel through the service's
    // part of the job to a file download that doesn't exist yet.
    row.own_limit = 100 * 1024;
    app->start_download(row.id, false);
    const debrid::RemoteTorrent* remote = remote_torrent(row);
    ASSERT_TRUE(remote);
    // Looks at the state through with(), as the job changes it meanwhile. There is no download
    // until the service has finished and the file is being fetched, so the answer is false at
    // first and frames are needed.
    const auto limited = [&] {
        return remote->state()->with([](const debrid::RemoteTorrentState& s) {
            return s.download && engine::Download::has_speed_limit(*s.download);
        });
    };
    EXPECT_TRUE(frames_until(*app, limited));
    // The run reads back false and 0 even though its file download is limited by the row's own
    // limit. Setting that same pair still lifts the limit, and no frame runs in between.
    EXPECT_EQ(transfer_speed_limit(*row_run(row)), (std::pair<bool, std::uint64_t>{false, 0}));
    set_transfer_speed_limit(*row_run(row), false, 0);
    EXPECT_FALSE(limited()) << "a change reaches the running file download";
    app->stop_download(row.id);
    tick_until_idle(*app, row.id);
    EXPECT_EQ(app->find_item(*added)->status, model::Status::Stopped);
}

TEST_F(TorrentsThroughService, AnAddedTorrentGoesToTheServiceWithoutBeingKept) {
    const harvel::testing::TempFolder made;
    const auto key = harvel::testing::make_swarm_torrent(made.path(), "Show", {1000, 2000}, 1 << 14);
    ASSERT_TRUE(key) << key.error();
    // The raw bytes are kept as well as the parsed info, because the magnet link expected below is
    // made from them.
    const std::string metainfo = harvel::testing::read_file(made.path() / "Show.torrent");
    auto info = torrent::read_torrent_info(metainfo);
    ASSERT_TRUE(info);
    auto app = service_app({account(1, ServiceKind::RealDebrid)});

    // The torrent is handed over as if its dialog had been confirmed, with start set. The call
    // returns no id because no row of the session is made; the new row is found in the list
    // instead.
    const auto added = app->add_torrent_choice({.queue = std::nullopt,
                                                .torrent = *info,
                                                .new_name = "Renamed",
                                                .folder = folder.path() / "in",
                                                .files = std::nullopt,
                                                .category = model::Category{model::CategoryKind::Torrents},
                                                .start = true,
                                                .from_magnet = false,
                                                .in_order = false,
                                                .quiet = true});
    EXPECT_FALSE(added) << "no row of the session";
    ASSERT_EQ(app->items.size(), 1U);
    const model::Item& row = app->items[0];
    ASSERT_TRUE(row.remote);
    EXPECT_FALSE(row.torrent);
    // The service is given a magnet link made from the .torrent, so the row has an address like
    // that of any other magnet and the file itself isn't needed later.
    EXPECT_EQ(row.url.text(), torrent::magnet_from_torrent(metainfo));
    EXPECT_EQ(row.file_name, "Renamed");
    EXPECT_EQ(row.remote->renamed, "Renamed");
    EXPECT_TRUE(row.job) << "Download Now starts it";
    // The session's rows rely on a kept copy of their .torrent; this row must leave none behind.
    EXPECT_FALSE(fs::exists(kept_torrent_path(folder.path() / "torrents", *key)));
    // What counts is that the job was started, so it is stopped without waiting for an outcome.
    app->stop_download(row.id);
    tick_until_idle(*app, row.id);
}

TEST_F(TorrentsThroughService, WithoutAnAccountForTorrentsTheMagnetTakesTheSessionsRoad) {
    // Each case takes away one condition: the switch for torrents, the switch for premium links,
    // or an account whose service takes torrents.
    struct Case {
        const char* what;
        std::vector<model::DebridAccount> accounts;
        bool on;
        bool torrents;
    };
    for (const Case& c : {Case{"torrents off", {account(1, ServiceKind::RealDebrid)}, true, false},
                          Case{"premium links off", {account(1, ServiceKind::RealDebrid)}, false, true},
                          Case{"only Mega-Debrid", {account(3, ServiceKind::MegaDebrid)}, true, true}}) {
        auto app = service_app(c.accounts);
        // The clients were built with both switches on, and they are changed only now. The choice
        // must therefore follow the settings as they are when the magnet arrives, not the clients
        // that happen to exist.
        app->settings.debrid_on = c.on;
        app->settings.debrid_torrents = c.torrents;
        send_magnet(*app, magnet);
        ASSERT_EQ(app->items.size(), 1U) << c.what << ": a row before its look-up";
        EXPECT_TRUE(app->items.front().torrent) << c.what << ": looked up by the session as its row starts";
        EXPECT_FALSE(app->items.front().remote) << c.what;
        EXPECT_TRUE(app->pending_torrent_adds.empty()) << c.what;
        // The session's job is stopped and run down before the app is destroyed at the end of this
        // round.
        app->stop_download(app->items.front().id);
        tick_until_idle(*app, app->items.front().id);
    }
    EXPECT_EQ(standin().count(rd_add), 0U);
}

}  // namespace
}  // namespace harvel::app::accounts::test
