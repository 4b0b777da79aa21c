// The "Feeds" tab's decisions over a fixture store: typed addresses, the
// status line, the interval box and where an article's link goes.

#include <gtest/gtest.h>

#include "app/feeds/feed_parser.h"
#include "app/feeds/feeds_panel_steps.h"
#include "app/feeds/web_page_feed.h"
#include "i18n/bidi.h"

namespace harvel::app::feeds {
namespace {

using model::rss::Article;
using model::rss::Feed;
using model::rss::Store;

// Compared in full with the message of `add_typed_feed`, so the two texts must change together.
constexpr std::string_view refused = "A feed's address starts with http:// or https://.";

// The ids come from the store's counter: the first feed is 1, the second 2, and the next one added
// gets 3. The cases below count on these numbers and on the order of the rows.
Store two_feeds() {
    Store store = Store::empty();
    Feed news;
    news.id = store.take_id();
    news.url = "http://127.0.0.1/news.xml";
    news.title = "News";
    news.fetched = 1'700'000'000;
    // One article with a torrent and a date, and one with neither: together they reach both
    // article lines and keep the feed from counting as one without torrents.
    news.articles = {{"a", "Show S01E01 720p", "magnet:?xt=urn:btih:aa", "", "Mon, 01 Jan 2024", 1024},
                     {"b", "Page only", "", "http://127.0.0.1/page", "", std::nullopt}};
    // Never fetched successfully: it has an error and no `fetched` time.
    Feed broken;
    broken.id = store.take_id();
    broken.url = "http://127.0.0.1/missing.xml";
    broken.error = "the server answered 404";
    store.feeds = {news, broken};
    return store;
}

// Each typed text is followed through everything it may change: the outcome, the number of feeds,
// the selected row, the box and the refusal. A refused or blank text must leave all but the
// refusal as it was.
TEST(FeedsTab, TypedAddresses) {
    struct Case {
        std::string typed;
        std::optional<RssOutcome> outcome;
        std::size_t feeds;
        std::optional<std::size_t> selected;
        std::string box_after;
        bool refused;
    };
    const Case cases[] = {
        {"ftp://127.0.0.1/feed.xml", std::nullopt, 2, 1, "ftp://127.0.0.1/feed.xml", true},
        {"just some words", std::nullopt, 2, 1, "just some words", true},
        {"   ", std::nullopt, 2, 1, "   ", false},
        // Already followed: that feed, fetched again, no second one.
        {" http://127.0.0.1/news.xml ", FetchFeeds{{1}}, 2, 0, "", false},
        {"https://127.0.0.1/new.xml", FetchFeeds{{3}}, 3, 2, "", false},
    };
    for (const Case& c : cases) {
        Store store = two_feeds();
        RssDialog dialog = RssDialog::create(store, 0);
        // Starts on the second row so that a move shows: the address already followed goes to row
        // 0, the new one to row 2, and the others stay on 1.
        dialog.feed_sel = 1;
        dialog.article_sel = 0;
        dialog.address = c.typed;
        EXPECT_EQ(add_typed_feed(dialog, store), c.outcome) << c.typed;
        EXPECT_EQ(store.feeds.size(), c.feeds) << c.typed;
        EXPECT_EQ(dialog.feed_sel, c.selected) << c.typed;
        EXPECT_EQ(dialog.address, c.box_after) << c.typed;
        // Compares two truths, so a row with `refused` false passes with any state of `error` but
        // this message.
        EXPECT_EQ(dialog.error == std::optional<std::string>(refused), c.refused) << c.typed;
    }
}

// One dialog goes through both attempts, since the point is what the second leaves of the first.
TEST(FeedsTab, AnAcceptedAddressClearsTheRefusal) {
    Store store = two_feeds();
    RssDialog dialog = RssDialog::create(store, 0);
    dialog.address = "nothing";
    add_typed_feed(dialog, store);
    EXPECT_EQ(dialog.error, std::optional<std::string>(refused));
    // The first feed is still selected after the refusal, so the status line goes on speaking of
    // that feed.
    EXPECT_NE(feeds_status_line(dialog, store).text, refused) << "the refusal stands under the box, not on the status line";
    dialog.address = "http://127.0.0.1/other.xml";
    add_typed_feed(dialog, store);
    EXPECT_EQ(dialog.error, std::nullopt);
    EXPECT_EQ(dialog.article_sel, std::nullopt);
}

// Covers the order in which the line is chosen: article, error, count, not fetched, nothing
// selected. The expected English needs the messages untranslated.
TEST(FeedsTab, StatusLines) {
    struct Case {
        std::optional<std::size_t> feed;
        std::optional<std::size_t> article;
        bool fetched;
        StatusLine line;
    };
    // Built with the same helper as the line itself, because the isolating marks are part of the
    // text compared.
    const std::string title = i18n::isolate_auto("Show S01E01 720p");
    // An article row of 9 is past the feed's two articles and counts as none, so the feed's own
    // line appears. A feed row of 7 drops the article with it, though article 0 would exist in
    // another feed.
    const Case cases[] = {
        {0, 0, true, {i18n::isolate_auto("Mon, 01 Jan 2024") + "  \u00b7  " + title, LineTone::muted}},
        {0, 1, true, {"No torrent in this article: feeds download torrents only", LineTone::muted}},
        {0, std::nullopt, true, {"2 articles", LineTone::muted}},
        {0, std::nullopt, false, {"Not fetched yet", LineTone::muted}},
        {1, std::nullopt, false, {"Could not be read: the server answered 404", LineTone::error}},
        {std::nullopt, std::nullopt, true, {"Type a feed's address above and click Add feed.", LineTone::muted}},
        // Left over from a store that changed: no selection.
        {7, 0, true, {"Type a feed's address above and click Add feed.", LineTone::muted}},
        {0, 9, true, {"2 articles", LineTone::muted}},
    };
    for (const Case& c : cases) {
        Store store = two_feeds();
        // Only the first feed has a time to clear, so `fetched` makes no difference to the rows
        // about the broken one.
        if (!c.fetched) store.feeds[0].fetched.reset();
        RssDialog dialog = RssDialog::create(store, 0);
        dialog.feed_sel = c.feed;
        dialog.article_sel = c.article;
        EXPECT_EQ(feeds_status_line(dialog, store), c.line) << c.line.text;
    }
}

TEST(FeedsTab, AFeedOfOrdinaryFilesSaysFeedsDownloadTorrentsOnly) {
    Store store = two_feeds();
    // The second article has no torrent already; clearing the first one's leaves none in the feed.
    store.feeds[0].articles[0].torrent.clear();
    RssDialog dialog = RssDialog::create(store, 0);
    EXPECT_EQ(feeds_status_line(dialog, store),
              (StatusLine{"2 articles, none with a torrent: feeds download torrents only", LineTone::muted}));
}

// The same documents go through `is_web_page` and the whole parser, so that the two cannot come to
// disagree.
TEST(FeedsTab, AWebPageIsToldApartFromAFeed) {
    struct Case {
        std::string_view document;
        bool web_page;
    };
    // The pages vary what may stand before the first tag and the case of its letters.
    // `<htmlfeed/>` shares its first five characters with a page and must not be taken for one.
    const Case cases[] = {
        {"<!DOCTYPE html>\n<html><head><title>Shop</title></head><body></body></html>", true},
        {"\xEF\xBB\xBF  <!-- served by nginx -->\n<!doctype HTML><html></html>", true},
        {"<?xml version=\"1.0\"?>\n<html xmlns=\"http://www.w3.org/1999/xhtml\"><body/></html>", true},
        {"<HTML>\n<body>old page</body></HTML>", true},
        {"<?xml version=\"1.0\"?><rss version=\"2.0\"><channel><title>T</title></channel></rss>", false},
        {"<feed xmlns=\"http://www.w3.org/2005/Atom\"><title>T</title></feed>", false},
        {"<htmlfeed/>", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.document);
        EXPECT_EQ(is_web_page(c.document), c.web_page);
        const auto parsed = parse_feed(c.document);
        // The kind is read only when parsing failed. `<htmlfeed/>` may be refused as well, as long
        // as it is for another reason.
        EXPECT_EQ(!parsed && parsed.error().kind == FeedRefusal::Kind::WebPage, c.web_page);
    }
}

// The steps share one store and one dialog, so each expected value builds on the step before, and
// the order of the rows matters.
TEST(FeedsTab, TheIntervalBoxKeepsFourDigitsAndAppliesFiveAndMore) {
    struct Step {
        std::string typed;  // the box's text after the keystroke
        std::string kept;
        std::uint32_t stored;
        bool changed;
    };
    // 1, 2, a, 3, x, 4, 5 typed one by one into a box showing "1".
    const Step typing[] = {{"1", "1", 30, false},         {"12", "12", 12, true},       {"12a", "12", 12, false},
                           {"123", "123", 123, true},     {"123x", "123", 123, false},  {"1234", "1234", 1234, true},
                           {"12345", "1234", 1234, false}};
    Store store = Store::empty();
    RssDialog dialog = RssDialog::create(store, 0);
    EXPECT_EQ(dialog.minutes, "30");
    for (const Step& step : typing) {
        dialog.minutes = step.typed;
        EXPECT_EQ(take_typed_interval(dialog, store), step.changed) << step.typed;
        EXPECT_EQ(dialog.minutes, step.kept) << step.typed;
        EXPECT_EQ(store.minutes, step.stored) << step.typed;
    }
    // Goes on from the 1234 stored above. "4" is below the least and changes nothing; "0005"
    // stores 5 while the box keeps its zeros; an empty box leaves the 5 in place.
    const Step others[] = {{"4", "4", 1234, false},
                           {"0005", "0005", 5, true},
                           {"", "", 5, false},
                           {"\u06f1\u06f0", "10", 10, true}};  // Persian digits
    for (const Step& step : others) {
        dialog.minutes = step.typed;
        EXPECT_EQ(take_typed_interval(dialog, store), step.changed) << step.typed;
        EXPECT_EQ(dialog.minutes, step.kept) << step.typed;
        EXPECT_EQ(store.minutes, step.stored) << step.typed;
    }
}

// Checks both halves of the offer: the link without its outer blanks, and a request for http and
// https but none for a magnet link.
TEST(FeedsTab, AnArticlesLinkOnTheTorrentRoad) {
    const TorrentOffer http = article_offer("http://127.0.0.1/file.torrent");
    EXPECT_EQ(http.source, "http://127.0.0.1/file.torrent");
    EXPECT_EQ(http.request, ipc::IpcRequest{}) << "fetched with the current network settings";
    EXPECT_EQ(article_offer(" https://127.0.0.1/a.torrent ").source, "https://127.0.0.1/a.torrent");
    EXPECT_TRUE(article_offer("https://127.0.0.1/a.torrent").request.has_value());
    EXPECT_EQ(article_offer("magnet:?xt=urn:btih:aa"), (TorrentOffer{"magnet:?xt=urn:btih:aa", std::nullopt}));
}

}  // namespace
}  // namespace harvel::app::feeds
