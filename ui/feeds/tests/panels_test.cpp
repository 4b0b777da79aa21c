// Both tabs of "RSS feeds" over the headless harness and fixture stores:
// what Remove, Delete and "Download..." do to the store and the outcome,
// and what the status line, the check line and the rules tab show.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>

#include "memory_support.h"
#include "ui/feeds/rss_window.h"
#include "ui/memory/widget_ui.h"
#include "ui/theme/dark_mode.h"
#include "ui/widgets/paint/painter.h"

namespace harvel::ui::feeds {
namespace {

using namespace memory::testing;
using ui::testing::HeadlessWindow;

// Points inside the controls, from the body's origin.
constexpr memory::Point remove_button{196, 424};
constexpr memory::Point download_button{684, 424};
// The middle of "Delete" at its designed place, 126 to 222 across. If the button row moves, this
// point has to follow.
constexpr memory::Point delete_rule_button{174, 424};

model::rss::Article panel_article(std::string id, std::string title, std::string torrent) {
    return {std::move(id), std::move(title), std::move(torrent), "", "", std::nullopt};
}

// One feed, one rule that reads it and one log line. Of the two articles only "a" has a torrent,
// so the tests have both a downloadable and a plain one at hand.
model::rss::Store panel_store() {
    model::rss::Store store = model::rss::Store::empty();
    model::rss::Feed feed;
    feed.id = store.take_id();
    feed.url = "http://127.0.0.1/shows.xml";
    feed.fetched = 1;
    feed.articles = {panel_article("a", "Show S01E01 720p", "magnet:?xt=urn:btih:aa"),
                     panel_article("b", "A page only", "")};
    store.feeds.push_back(feed);
    model::rss::Rule rule = model::rss::Rule::create(store.take_id(), "shows");
    rule.feeds = {feed.id};
    store.rules.push_back(rule);
    store.add_log(100, "Show S01E01 720p: added by shows");
    return store;
}

class feeds_panels : public MemoryTest {
protected:
    // The theme and the widget store are shared by the whole process, so both are reset; otherwise
    // a test could start with what an earlier one left behind.
    void SetUp() override {
        MemoryTest::SetUp();
        theme::set_dark_mode(false);
        memory::ui_store().clear_for_test();
    }
    // Each frame overwrites outcome, so a test sees just the last frame's answer and must check it
    // before drawing again.
    widgets::PaintRecord draw() {
        return recorded_frame(window, [&](memory::WidgetUi& ui) {
            outcome = dialog.tab == 0 ? feeds_panel(dialog, ui, {0, 0}, store, fetching, kept)
                                      : rules_panel(dialog, ui, {0, 0}, store, kept);
        });
    }
    // Frames until one draws `text`: the preview's rows come from a job.
    bool drawn_soon(std::string_view text) {
        // The limit only bounds a failing run; a passing one returns with the first frame that
        // shows the text.
        const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (std::chrono::steady_clock::now() < give_up) {
            if (drew_text_part(draw(), text)) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return false;
    }
    // The pointer's move gets a frame of its own before the press. Press and release then fall in
    // one frame, whose record is returned and whose answer is left in outcome.
    widgets::PaintRecord click(memory::Point at) {
        window.push(move_to(at.x, at.y));
        draw();
        window.push(button(true));
        window.push(button(false));
        return draw();
    }

    HeadlessWindow window{760, 500};
    model::rss::Store store = panel_store();
    // Built from the store, so it must stay declared after it: members are initialised in the
    // order they are declared.
    RssDialog dialog = RssDialog::create(store, 0);
    std::set<std::uint64_t> fetching;
    PanelMemory kept;
    std::optional<RssOutcome> outcome;
};

TEST_F(feeds_panels, RemovingTheOnlyFeedSwitchesItsRuleOffAndLeavesTheHint) {
    // An article is selected first, so that the check for an empty selection below proves
    // something.
    dialog.article_sel = 0;
    const auto record = click(remove_button);
    EXPECT_EQ(outcome, RssOutcome{app::feeds::SaveFeeds{}});
    EXPECT_TRUE(store.feeds.empty());
    EXPECT_EQ(dialog.feed_sel, std::nullopt);
    EXPECT_EQ(dialog.article_sel, std::nullopt);
    EXPECT_FALSE(store.rules[0].enabled);
    EXPECT_TRUE(store.rules[0].feeds_gone);
    EXPECT_TRUE(drew_text_part(draw(), "Type a feed's address above and click Add feed."));

    dialog.tab = 1;
    EXPECT_TRUE(drew_text_part(draw(), "Off: the feeds it watched were removed."));
}

TEST_F(feeds_panels, OnlyAnArticleWithATorrentLinkIsDownloaded) {
    struct Case {
        std::size_t article;
        std::optional<RssOutcome> outcome;
    };
    // Article 1 has an empty torrent link, so the same click on it must answer nothing.
    const Case cases[] = {{0, app::feeds::DownloadArticle{"magnet:?xt=urn:btih:aa"}}, {1, std::nullopt}};
    for (const Case& c : cases) {
        dialog.article_sel = c.article;
        click(download_button);
        EXPECT_EQ(outcome, c.outcome) << c.article;
    }
}

TEST_F(feeds_panels, AFeedBeingFetchedAndOneThatFailed) {
    store.feeds[0].error = "the server answered 404";
    fetching.insert(store.feeds[0].id);
    const auto record = draw();
    EXPECT_TRUE(drew_text_part(record, "http://127.0.0.1/shows.xml \u2026"));
    EXPECT_TRUE(drew_text_part(record, "Could not be read: the server answered 404"));
}

TEST_F(feeds_panels, DeletingTheOnlyRuleLeavesTheHintAndNoLogLine) {
    dialog.tab = 1;
    EXPECT_TRUE(drew_text_part(draw(), "added by shows"));
    click(delete_rule_button);
    EXPECT_EQ(outcome, RssOutcome{app::feeds::SaveFeeds{}});
    EXPECT_TRUE(store.rules.empty());
    const auto record = draw();
    EXPECT_TRUE(drew_text_part(record, "A rule adds the new articles whose titles it matches, as they come."));
    // The entry is still in the store's log; it isn't drawn because the panel returns after the
    // hint, before the log line.
    EXPECT_FALSE(drew_text_part(record, "added by shows"));
    // The save was answered once, in the frame of the click; an idle frame afterwards asks for
    // nothing.
    EXPECT_EQ(outcome, std::nullopt);
}

TEST_F(feeds_panels, ABadPatternEmptiesThePreview) {
    dialog.tab = 1;
    store.rules[0].must = "show";
    // These rows come from a job, so frames are drawn until they arrive. After the bad pattern
    // below a single frame is enough, as an error empties the rows without a job.
    EXPECT_TRUE(drawn_soon("Matches 1 article with a torrent now"));
    store.rules[0].regex = true;
    store.rules[0].must = "(";
    const auto record = draw();
    EXPECT_TRUE(drew_text_part(record, "Not a regular expression: missing )"));
    EXPECT_TRUE(drew_text_part(record, "Matches 0 articles with a torrent now"));
    // The test changed the rule before the frame began, so the panel's copy for comparison already
    // held the new pattern.
    EXPECT_EQ(outcome, std::nullopt) << "nothing was edited in the panel";
}

}  // namespace
}  // namespace harvel::ui::feeds
