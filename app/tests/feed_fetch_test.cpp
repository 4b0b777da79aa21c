// The application's feed step against the loopback server: due feeds
// fetched off the window thread, first fetches that only prime, matches
// handed to the torrent road and logged once it answers, failures kept on
// the feed, and the feed file written by the "rss saver".

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <future>
#include <string>
#include <vector>

#include "app/feeds/feed_due.h"
#include "app/feeds/feed_fetch_job.h"
#include "app/tests/app_rig.h"
#include "app/tests/torrent_control_rig.h"
#include "ipc/data_dir.h"
#include "i18n/bidi.h"
#include "model/categories/category_folders.h"
#include "model/feeds/feed_file.h"
#include "testing/program_output.h"
#include "testing/proxy_servers.h"
#include "testing/temp_folder.h"

namespace harvel::app {
namespace {

using harvel::testing::Body;
using model::rss::Rule;

// The manual clock starts at this second, so a feed's `fetched` can be compared with an exact
// number. Advancing the clock by 30 minutes then reads start_time + 1800.
constexpr std::int64_t start_time = 1'700'000'000;

std::string feed_document(const std::vector<std::string>& titles) {
    std::string text = "<?xml version=\"1.0\"?><rss version=\"2.0\"><channel><title>Shows</title>";
    for (const std::string& title : titles) {
        std::string slug = title;
        std::replace(slug.begin(), slug.end(), ' ', '.');
        text += "<item><title>" + title + "</title><guid>" + title +
                "</guid><enclosure type=\"application/x-bittorrent\" url=\"https://tracker.test/" + slug +
                ".torrent\"/></item>";
    }
    return text + "</channel></rss>";
}

// Fixture that drives a whole App by hand: a test changes what the server holds, advances the
// manual clock until the feed is due, then runs frames until the fetch has been handled. Two
// clocks are at work. The manual one decides which feeds are due, while the give-up deadlines read
// steady_clock, because fetches take real time on other threads.
class feed_fetch : public test::AppRig {
protected:
    std::shared_ptr<test::ManualClock> clock = std::make_shared<test::ManualClock>(start_time);
    // Filled by the sink set in feed_app(), which captures this fixture. The app must therefore
    // not outlive the fixture, which holds as long as tests keep it in a local variable.
    std::vector<feeds::FeedTorrent> handed;

    std::unique_ptr<App> feed_app() {
        auto app = make_app({}, clock);
        // The road answers as a torrent layer would, through the results.
        app->feed_torrent_sink = [this](App& a, feeds::FeedTorrent torrent) {
            // Copies the torrent before the next line moves it into the result. Swapped, the two
            // lines would record a moved-from torrent.
            handed.push_back(torrent);
            // The outcome is queued and not applied here, so the rule's log line appears once a
            // later frame takes it from `feed_results`.
            a.feed_results->add(feeds::RuleLookupResult{std::move(torrent), {feeds::FeedTorrentOutcome::Kind::Added, {}}});
        };
        return app;
    }
    // Returns the id the store gave the feed, which fetch_feed() and remove_feed() take. The call
    // to value() throws if the store refuses the address, which ends the test there.
    std::uint64_t follow(App& app, const std::string& target) {
        return app.rss_store.add_feed(server->url(target)).value();
    }
    // Puts the rule straight into the store, at the end, with an id from the store's own counter.
    // Its name is "shows" whatever its words are, and that name is what the expected log lines end
    // with.
    void add_rule(App& app, std::string must) {
        Rule rule = Rule::create(app.rss_store.take_id(), "shows");
        rule.must = std::move(must);
        app.rss_store.rules.push_back(rule);
    }
    // Frames until every fetch under way has been handled.
    void tick_until_fetched(App& app) {
        // A real-time bound, so a fetch that never ends fails the assertion below instead of
        // hanging the run.
        const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        // This frame lets due feeds start their fetches before the loop looks at `feeds_fetching`.
        // Without it the set could be empty simply because nothing had begun. If no feed is due,
        // the loop is skipped.
        app.run_command();
        while (!app.feeds_fetching.empty() && std::chrono::steady_clock::now() < give_up) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            app.run_command();
        }
        // A failed ASSERT returns from this helper alone. The calling test carries on, and its own
        // expectations then fail too.
        ASSERT_TRUE(app.feeds_fetching.empty());
        app.run_command();  // the rule look-ups' answers
    }
    // Counts the requests that reached the server, which tells a feed that was not asked for from
    // one that was fetched and brought nothing.
    std::size_t requests_for(std::string_view path) const { return heads_for(path).size(); }
    // The file is written on the saver's thread, so it has to be idle before the file is read.
    // Otherwise an older text, or none, could be returned.
    std::string written_file(App& app) {
        EXPECT_TRUE(app.rss_saver()->wait_idle());
        return harvel::testing::read_file(folder.path() / "rss.json");
    }
};

TEST_F(feed_fetch, TheFirstFetchPrimesAndALaterMatchGoesToTheTorrentRoadOnce) {
    server->put("/shows.xml", Body::bytes(feed_document({"Show S01E01"})));
    auto app = feed_app();
    follow(*app, "/shows.xml");
    // The rule stands before the first fetch and its word is in the article's title. The empty
    // `handed` below is thus due to the priming and not to a missing rule.
    add_rule(*app, "show");
    tick_until_fetched(*app);
    EXPECT_TRUE(app->rss_store.feeds[0].good);
    EXPECT_EQ(app->rss_store.feeds[0].fetched, start_time);
    EXPECT_TRUE(handed.empty());
    // Not due again until the interval has passed.
    clock->advance(std::chrono::minutes(29));
    app->run_command();
    EXPECT_TRUE(app->feeds_fetching.empty());
    EXPECT_EQ(requests_for("/shows.xml"), 1u);

    // The new article stands above the old one, as feeds usually list them. Show S01E01 was marked
    // seen by the first fetch, so one torrent is expected although the rule's word is in both
    // titles.
    server->put("/shows.xml", Body::bytes(feed_document({"Show S01E02", "Show S01E01"})));
    // 29 + 1 minutes make exactly the 1800 seconds of a 30 minute interval, so this also checks
    // that a feed is due at the boundary and not just past it.
    clock->advance(std::chrono::minutes(1));
    tick_until_fetched(*app);
    ASSERT_EQ(handed.size(), 1u);
    const feeds::FeedTorrent& torrent = handed[0];
    EXPECT_EQ(torrent.link, "https://tracker.test/Show.S01E02.torrent");
    EXPECT_EQ(torrent.title, "Show S01E02");
    EXPECT_EQ(torrent.rule, "shows");
    EXPECT_EQ(torrent.feed, "Shows");
    EXPECT_FALSE(torrent.later);
    EXPECT_EQ(torrent.folder, model::category_folder(model::Category{model::CategoryKind::Torrents},
                                                     app->downloads_folder, app->settings.category_dirs));
    EXPECT_EQ(feeds::added_by_rule_text(torrent), "Added by the RSS rule shows from Shows");
    ASSERT_FALSE(app->rss_store.log.empty());
    EXPECT_EQ(std::get<1>(app->rss_store.log.back()), i18n::isolate_auto("Show S01E02") + ": added by shows");

    // The file holds the store as it is, in its layout, and jq reads it.
    const std::string written = written_file(*app);
    // The exact text is compared first, then jq reads the same text as an independent parser. The
    // first check alone would pass if the writer produced broken JSON.
    EXPECT_EQ(written, model::rss::store_to_json(app->rss_store).value());
    const testing::TempFolder scratch;
    const auto file = scratch.write("rss.json", written);
    const auto jq = harvel::testing::program_output({"jq", "-r", ".log[-1][1]", file.string()});
    ASSERT_TRUE(jq) << jq.error();
    EXPECT_EQ(jq->output, i18n::isolate_auto("Show S01E02") + ": added by shows\n");

    // The same document again adds nothing more.
    clock->advance(std::chrono::minutes(30));
    tick_until_fetched(*app);
    EXPECT_EQ(handed.size(), 1u);
    // The priming fetch, the one with the new article and the repeated one. The third request
    // proves that the unchanged document was really fetched again and still gave nothing.
    EXPECT_EQ(requests_for("/shows.xml"), 3u);
}

TEST_F(feed_fetch, ARuleDeletedWhileTheFetchsArticlesAreMatchedTakesNothing) {
    server->put("/shows.xml", Body::bytes(feed_document({"Show S01E01"})));
    auto app = feed_app();
    const std::uint64_t feed = follow(*app, "/shows.xml");
    add_rule(*app, "show");
    tick_until_fetched(*app);
    server->put("/shows.xml", Body::bytes(feed_document({"Show S01E02", "Show S01E01"})));
    clock->advance(std::chrono::minutes(30));
    // Frames until the fetch is folded into the feed: its articles are
    // then being matched, off this thread, and the feed still counts as
    // being fetched.
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    app->run_command();
    // Waits on the feed's `fetched` stamp and not on `feeds_fetching`, since the latter empties
    // only after the matching too, and the moment this test needs would be over.
    while (app->rss_store.feeds[0].fetched != clock->unix_now_secs() && std::chrono::steady_clock::now() < give_up) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        app->run_command();
    }
    ASSERT_EQ(app->rss_store.feeds[0].fetched, clock->unix_now_secs());
    EXPECT_TRUE(app->feeds_fetching.contains(feed)) << "fetched once its articles went through the rules";
    // The rules are cleared on the frame thread, between two frames, while the matching works with
    // the rules it was given. Its answer then meets a store without them and has to be dropped,
    // with neither a torrent handed over nor a log line.
    app->rss_store.rules.clear();
    tick_until_fetched(*app);
    EXPECT_TRUE(handed.empty());
    EXPECT_TRUE(app->rss_store.log.empty());

    // A rule added again takes the next new article, matched as it stands.
    add_rule(*app, "s01e03");
    server->put("/shows.xml", Body::bytes(feed_document({"Show S01E03", "Show S01E02", "Show S01E01"})));
    clock->advance(std::chrono::minutes(30));
    tick_until_fetched(*app);
    ASSERT_EQ(handed.size(), 1u);
    EXPECT_EQ(handed[0].title, "Show S01E03");
    // The episode is noted without leading zeros, so S01E03 in a title becomes S1E3. A rule's
    // `done` list must use this form to be recognised.
    EXPECT_EQ(app->rss_store.rules[0].done, std::vector<std::string>{"S1E3"});
}

TEST_F(feed_fetch, AFailedFetchIsKeptOnTheFeedUntilTheNextGoodOne) {
    server->put("/shows.xml", Body::bytes(feed_document({"Show S01E01"})));
    auto app = feed_app();
    follow(*app, "/shows.xml");
    tick_until_fetched(*app);
    // A copy, since the failed fetch below works on the same feed in the store and the two lists
    // are compared afterwards.
    const auto articles = app->rss_store.feeds[0].articles;

    server->set_route("/shows.xml", {.status = 404});
    clock->advance(std::chrono::minutes(30));
    tick_until_fetched(*app);
    const model::rss::Feed& feed = app->rss_store.feeds[0];
    ASSERT_TRUE(feed.error);
    EXPECT_NE(feed.error->find("404"), std::string::npos) << *feed.error;
    EXPECT_EQ(feed.articles, articles);
    // A failure moves `fetched` as well, so a feed that fails waits a full interval before it is
    // asked again instead of being asked on each frame.
    EXPECT_EQ(feed.fetched, clock->unix_now_secs());
    // The error is put between quotes unescaped, so this search finds it only while the message
    // holds nothing that JSON has to escape.
    EXPECT_NE(written_file(*app).find("\"error\": \"" + *feed.error + "\""), std::string::npos);

    // Default route settings take the 404 away, and the document put at the start of the test is
    // served again.
    server->set_route("/shows.xml", {});
    clock->advance(std::chrono::minutes(30));
    tick_until_fetched(*app);
    EXPECT_FALSE(app->rss_store.feeds[0].error);
    EXPECT_NE(written_file(*app).find("\"error\": null"), std::string::npos);
}

TEST_F(feed_fetch, WhatAFetchEndsWith) {
    std::string at_cap = feed_document({"Show S01E01"});
    const std::string tail = "<!--" + std::string(feeds::feed_size_cap, 'x');
    // Pads the feed to the cap with an XML comment after the root element, where XML allows one.
    // With n bytes of feed, the cut tail gives cap - n - 3 bytes and the closing mark 3 more, so n
    // + (cap - n - 3) + 3 = cap. The document therefore stays well formed, and one more space, as
    // in /over-cap.xml, makes it a single byte too large.
    at_cap.insert(at_cap.size(), tail.substr(0, feeds::feed_size_cap - at_cap.size() - 3) + "-->");
    ASSERT_EQ(at_cap.size(), feeds::feed_size_cap);
    server->put("/at-cap.xml", Body::bytes(at_cap));
    server->put("/over-cap.xml", Body::bytes(at_cap + " "));
    server->set_route("/moved.xml", {.redirect = testing::Redirect{.status = 301, .target = "/at-cap.xml"}});
    server->put("/page.html", Body::bytes("<html><body>moved</body></html>"));
    struct Case {
        std::string url;
        std::string error;  // empty: fetched
    };
    const Case cases[] = {
        {server->url("/at-cap.xml"), ""},
        {server->url("/over-cap.xml"), "larger than a feed can be"},
        {server->url("/moved.xml"), ""},
        {server->url("/page.html"), "this address is a web page, not a feed (RSS or Atom)"},
        {"ftp://127.0.0.1:9/feed.xml", "not a web address: ftp://127.0.0.1:9/feed.xml"},
    };
    auto app = feed_app();
    for (const Case& c : cases) {
        // As a hand-edited file may hold it: not checked as typed ones are.
        model::rss::Feed feed;
        feed.id = app->rss_store.take_id();
        feed.url = c.url;
        // Feeds are appended in the order of the cases to a store that has none yet, and the loop
        // below relies on that to pair feeds[i] with cases[i].
        app->rss_store.feeds.push_back(feed);
    }
    tick_until_fetched(*app);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].url);
        const model::rss::Feed& feed = app->rss_store.feeds[i];
        EXPECT_EQ(feed.error.value_or(""), cases[i].error);
        EXPECT_EQ(feed.good, cases[i].error.empty());
    }
    // The padded document was read as a feed and its one article kept, so a document of exactly
    // the cap is taken whole.
    EXPECT_EQ(app->rss_store.feeds[0].articles.size(), 1u);
}

TEST_F(feed_fetch, AClosedPortFails) {
    auto app = feed_app();
    app->rss_store.add_feed("http://127.0.0.1:9/feed.xml").value();
    tick_until_fetched(*app);
    EXPECT_TRUE(app->rss_store.feeds[0].error);
    EXPECT_FALSE(app->rss_store.feeds[0].good);
}

TEST_F(feed_fetch, ALinkThatIsNoDownloadIsNeverLookedUp) {
    const auto document = [](const std::string& title, const std::string& link) {
        return "<rss><channel><item><title>" + title + "</title><enclosure type='application/x-bittorrent' url='" +
               link + "'/></item></channel></rss>";
    };
    server->put("/shows.xml", Body::bytes(document("Show S01E01", "https://tracker.test/1.torrent")));
    auto app = feed_app();
    follow(*app, "/shows.xml");
    add_rule(*app, "show");
    tick_until_fetched(*app);
    // The title still matches the rule, so this article gets as far as a log line. It is the
    // link's scheme that stops it before the sink is called, which is why `handed` stays empty.
    server->put("/shows.xml", Body::bytes(document("Show S01E02", "file:///etc/hostname")));
    clock->advance(std::chrono::minutes(30));
    // Made before the frames run, so that it is there when the line is logged.
    test::LogLines lines;
    tick_until_fetched(*app);
    EXPECT_TRUE(handed.empty());
    EXPECT_EQ(std::get<1>(app->rss_store.log.back()), i18n::isolate_auto("Show S01E02") + ": not added: not a torrent link");
    EXPECT_TRUE(lines.has("rss: rule shows: Show S01E02: not a torrent link"));
}

TEST_F(feed_fetch, AFeedRemovedWhileItsFetchRanStaysGone) {
    server->put("/shows.xml", Body::bytes(feed_document({"Show S01E01"})));
    auto app = feed_app();
    const std::uint64_t id = follow(*app, "/shows.xml");
    app->fetch_feed(id);
    // The second call has to find the first fetch still under way and do nothing, or the server
    // would count two requests.
    app->fetch_feed(id);  // one fetch per feed at a time
    // Removed with the fetch unfinished, so its answer comes back for an id the store no longer
    // knows. It must not bring the feed back.
    app->rss_store.remove_feed(id);
    tick_until_fetched(*app);
    EXPECT_TRUE(app->rss_store.feeds.empty());
    EXPECT_EQ(requests_for("/shows.xml"), 1u);
}

TEST_F(feed_fetch, OnTheTorrentRoadAMatchIsAddedOnceAndNotWhenListedOrOnDisk) {
    // These variables matter only if they are set before the process picks its torrent session and
    // data folder. If an earlier test in the same process has done so, the check below skips this
    // test, which would otherwise run against the wrong places.
    setenv("QRV_TEST_TORRENT_LOOPBACK", "", 1);
    setenv("QRV_DATA_DIR", (folder.path() / "data").c_str(), 1);
    if (!torrent::loopback_test_nodes() || ipc::data_dir() != folder.path() / "data") {
        GTEST_SKIP() << "a session or the data folder was chosen before this test";
    }
    const torrent::ops_rig::OnDisk first({1 << 16});
    const torrent::ops_rig::OnDisk second({1 << 16, 1 << 16});
    server->put("/first.torrent", Body::bytes(first.metainfo));
    server->put("/second.torrent", Body::bytes(second.metainfo));
    // Unlike feed_document(), this one links to the loopback server, so the torrent files
    // themselves are really fetched.
    auto articles = [&](const std::vector<std::pair<std::string, std::string>>& items) {
        std::string text = "<?xml version=\"1.0\"?><rss version=\"2.0\"><channel><title>Shows</title>";
        for (const auto& [title, target] : items) {
            text += "<item><title>" + title + "</title><guid>" + title +
                    "</guid><enclosure type=\"application/x-bittorrent\" url=\"" + server->url(target) + "\"/></item>";
        }
        return text + "</channel></rss>";
    };
    server->put("/shows.xml", Body::bytes(articles({})));
    auto app = feed_app();
    // With no sink set, matches go down the application's own torrent road, and the outcomes below
    // are its real ones.
    app->feed_torrent_sink = nullptr;
    app->downloads_folder = folder.path() / "downloads";
    const auto torrents = model::category_folder(model::Category{model::CategoryKind::Torrents}, app->downloads_folder,
                                                 app->settings.category_dirs);
    follow(*app, "/shows.xml");
    // Empty words take any title, so whether an article is added depends here on its torrent
    // alone.
    add_rule(*app, "");
    app->rss_store.rules.back().later = true;
    tick_until_fetched(*app);
    // Puts out a new feed document, fetches it, and returns the newest log line. `lines` is the
    // total the log must reach. The end of the feed's fetch is not enough to wait for, as the
    // torrent behind the link is fetched after it, so frames go on until the line is there. A
    // timeout returns "(none)", which shows up in the failed comparison.
    auto next_fetch = [&](const std::vector<std::pair<std::string, std::string>>& items, std::size_t lines) {
        server->put("/shows.xml", Body::bytes(articles(items)));
        clock->advance(std::chrono::minutes(30));
        tick_until_fetched(*app);
        const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (app->rss_store.log.size() < lines && std::chrono::steady_clock::now() < give_up) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            app->run_command();
        }
        return app->rss_store.log.size() >= lines ? std::get<1>(app->rss_store.log.back()) : std::string("(none)");
    };

    EXPECT_EQ(next_fetch({{"Show S01E01", "/first.torrent"}}, 1), i18n::isolate_auto("Show S01E01") + ": added by shows");
    ASSERT_EQ(app->items.size(), 1u);
    const model::Item& row = app->items.front();
    EXPECT_EQ(row.torrent->hash, first.key);
    EXPECT_EQ(row.torrent->folder, torrents);
    EXPECT_FALSE(row.job) << "the rule adds for later";
    EXPECT_TRUE(test::log_has(row, "Added from a torrent file"));
    EXPECT_TRUE(test::log_has(row, "Added by the RSS rule shows from Shows"));

    // The same torrent under another episode's title: in the list already.
    EXPECT_EQ(next_fetch({{"Show S01E02", "/first.torrent"}}, 2), i18n::isolate_auto("Show S01E02") + ": already in the list");
    // Files of its names in the folder already: never added.
    std::filesystem::create_directories(torrents / "disk.bin");
    // One file under a name of the second torrent is enough to refuse it, although its other file
    // is absent. The user's own content would otherwise be at risk of being overwritten.
    std::ofstream(torrents / "disk.bin" / "part0.bin") << "mine";
    EXPECT_EQ(next_fetch({{"Show S01E03", "/second.torrent"}}, 3),
              i18n::isolate_auto("Show S01E03") + ": not added: files of its names are already in " + torrents.string());
    // A link that answers no torrent.
    EXPECT_TRUE(next_fetch({{"Show S01E04", "/missing.torrent"}}, 4)
                    .starts_with(i18n::isolate_auto("Show S01E04") + ": not added: "));
    EXPECT_EQ(app->items.size(), 1u);

    // The rule deleted while its torrent comes, slowly: nothing is added.
    const torrent::ops_rig::OnDisk third({1 << 17});
    server->put("/third.torrent", Body::bytes(third.metainfo));
    server->set_route("/third.torrent", {.rate = 64});
    server->put("/shows.xml", Body::bytes(articles({{"Show S01E05", "/third.torrent"}})));
    clock->advance(std::chrono::minutes(30));
    tick_until_fetched(*app);
    // Shows that the torrent is still on its way when the rules are cleared. Had it already
    // arrived, the test would say nothing about a rule deleted meanwhile.
    ASSERT_TRUE(app->feed_torrents_pending());
    app->rss_store.rules.clear();
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (app->feed_torrents_pending() && std::chrono::steady_clock::now() < give_up) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        app->run_command();
    }
    ASSERT_FALSE(app->feed_torrents_pending());
    EXPECT_EQ(requests_for("/third.torrent"), 1u);
    EXPECT_EQ(app->items.size(), 1u);
    // One line for each of the four next_fetch() calls. The torrent whose rule was deleted adds no
    // row and no line either, though its file was asked for once.
    EXPECT_EQ(app->rss_store.log.size(), 4u);
}

TEST_F(feed_fetch, ADamagedFeedFileOutlivesTheWindowUntilTheUserAddsAFeed) {
    // Well-formed JSON, but its feed has an id and no address, so the damage lies in the content
    // and not in the syntax.
    const std::string damaged = R"({"feeds": [{"id": 1}], "minutes": 30})";
    folder.write("rss.json", damaged);
    auto app = feed_app();
    // Collects the contents of the set-aside copies and not their names, whose endings vary.
    // Comparing with a list of one checks both that there is a single copy and that it holds the
    // damaged text byte for byte.
    const auto set_aside = [&] {
        std::vector<std::string> kept;
        for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
            if (entry.path().filename().string().starts_with("rss.json.bad-")) {
                kept.push_back(harvel::testing::read_file(entry.path()));
            }
        }
        return kept;
    };
    app->open_feeds_window(0);
    app->close_feeds_window();
    app->run_command();
    ASSERT_TRUE(app->rss_saver()->wait_idle());
    // Opening and closing the window must not write an empty store in the damaged file's place.
    // The saver is idle by now, so no late write can change the answer.
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "rss.json"));
    EXPECT_EQ(set_aside(), std::vector<std::string>{damaged});

    follow(*app, "/shows.xml");
    app->save_rss();
    EXPECT_EQ(written_file(*app), model::rss::store_to_json(app->rss_store).value());
    // Still one copy: the save that follows the added feed writes a new rss.json and sets nothing
    // further aside.
    EXPECT_EQ(set_aside(), std::vector<std::string>{damaged});
}

TEST_F(feed_fetch, TheFetchGoesThroughTheUsersProxy) {
    auto proxy = harvel::testing::TinyProxy::start();
    ASSERT_TRUE(proxy) << proxy.error();
    server->put("/shows.xml", Body::bytes(feed_document({"Show S01E01"})));
    auto app = feed_app();
    // The proxy is set before the feed is added, so that the first fetch already uses it.
    app->settings.proxy_mode = 3;  // manual
    app->settings.proxy_host = "127.0.0.1";
    app->settings.proxy_port = std::to_string((*proxy)->port());
    app->settings.proxy_http = true;
    follow(*app, "/shows.xml");
    tick_until_fetched(*app);
    EXPECT_TRUE(app->rss_store.feeds[0].good);
    const auto heads = heads_for("/shows.xml");
    ASSERT_EQ(heads.size(), 1u);
    // tinyproxy names itself in the Via header of requests it passes on. Finding that in the head
    // the server received proves the route, which a good fetch alone would not.
    EXPECT_NE(heads[0].find("(tinyproxy/"), std::string::npos) << heads[0];
}

TEST(feed_fetch_due, WhenAFeedIsDue) {
    // Takes minutes and gives seconds: 2 minutes would be 120 and are raised to 300, while 30 give
    // 1800.
    const std::int64_t interval = feeds::fetch_interval_secs(2);
    EXPECT_EQ(interval, 300);  // never under five minutes
    EXPECT_EQ(feeds::fetch_interval_secs(30), 1800);
    struct Case {
        std::optional<std::int64_t> fetched;
        std::int64_t now;
        bool due;
    };
    // A feed never fetched is due at any time. One fetched at 1000 is not due at 1299 but is at
    // 1300. A time before the last fetch counts as due, or a clock put back by a day would keep
    // the feed silent for that day.
    const Case cases[] = {
        {std::nullopt, 0, true}, {1000, 1000 + 299, false}, {1000, 1000 + 300, true},
        {1000, 999, true},  // the clock was put back
    };
    for (const Case& c : cases) {
        model::rss::Feed feed;
        feed.fetched = c.fetched;
        EXPECT_EQ(feeds::feed_is_due(feed, interval, c.now), c.due) << c.now;
    }
}

TEST_F(feed_fetch, ASaveHandedToTheSaverReachesTheFileAndASlowOneIsLoggedAtTheEnd) {
    auto app = feed_app();
    app->rss_store.add_feed("https://feeds.test/a.xml").value();
    app->save_rss();
    EXPECT_EQ(written_file(*app), model::rss::store_to_json(app->rss_store).value());

    // A write the disk holds up: the session's end does not wait past its
    // deadline for it.
    auto release = std::make_shared<std::promise<void>>();
    // A shared future can be copied into the nested lambdas, and each copy sees the same release.
    auto released = release->get_future().share();
    // Takes effect for apps made from here on. `app` above keeps its ordinary saver, and `held`
    // gets one whose write blocks until the promise is set.
    adjust_links = [released](AppLinks& links) {
        links.rss_saver = model::store::Saver::spawn(
            "rss saver", [released](const std::filesystem::path&, const i18n::SaveContent&) -> i18n::SaveResult {
                released.wait();
                return {};
            });
    };
    auto held = make_app({}, clock);
    held->save_rss();
    test::LogLines lines;
    (void)held->end_session(clock->now() + std::chrono::seconds(2));
    EXPECT_TRUE(lines.has("rss: the feeds weren't written in time"));
    // Must come before wait_idle(), since the saver cannot become idle while its write waits on
    // this promise.
    release->set_value();
    EXPECT_TRUE(held->rss_saver()->wait_idle());
}

}  // namespace
}  // namespace harvel::app
