// The application's side of Click'n'Load below the window: the listener
// following the switch, posts queued by a real listener that curl posts
// to, the per-frame intake by site, and the consent answers.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>

#include "app/clicknload/click_n_load.h"
#include "app_rig.h"
#include "i18n/ui_locale.h"
#include "i18n/ui_numbers.h"
#include "testing/program_output.h"

namespace harvel::app::test {
namespace {

using ::testing::ElementsAre;
using Clock = std::chrono::steady_clock;

// A site of nullopt makes a post whose page is unknown. Passwords default to none, so most tests
// give only a site and links.
cnl::Post post_of(std::optional<std::string> site, std::vector<std::string> links,
                  std::vector<std::string> passwords = {}) {
    return cnl::Post{"", std::move(passwords), std::move(links), std::move(site)};
}

// Keeps the order of the entries, so the ElementsAre checks below also pin the order in which
// posts become entries.
std::vector<std::string> addresses(const std::vector<GrabberEntry>& entries) {
    std::vector<std::string> links;
    for (const GrabberEntry& entry : entries) links.push_back(entry.address);
    return links;
}

TEST(click_n_load, PostsAreSortedBySiteAndTheAnswerCoversEveryWaitingPostOfItsSite) {
    ClickNLoad cnl([] {});
    const std::vector<model::NamedFlag> sites = {{"allowed.example", true}, {"blocked.example", false}};
    const auto now = Clock::now();
    const LogLines log("harvel::cnl");
    // The elements of a braced list are const, so each one is copied into `post` and the move
    // takes from that copy. new.example comes first, which makes it the first site asked about.
    for (auto post : {post_of("new.example", {"https://n/1", "https://n/2", "https://n/3"}, {"pw", "other"}),
                      post_of("allowed.example", {"https://a/1"}), post_of("blocked.example", {"https://b/1"}),
                      post_of(std::nullopt, {"https://u/1"}), post_of("new.example", {"https://n/4"})})
        ASSERT_TRUE(queue_click_n_load_post(*cnl.incoming, {}, std::move(post)));

    // One take sorts all five posts: one becomes an entry, one is dropped, and three stay pending
    // for an answer.
    const TakenPosts first = take_click_n_load_posts(cnl, sites, now);
    EXPECT_THAT(addresses(first.entries), ElementsAre("https://a/1"));
    EXPECT_TRUE(first.entries[0].from_click_and_load);
    EXPECT_TRUE(first.entries[0].no_lookup);
    // The allowed post alone is enough for this, as AnAllowedSiteCallsForAttentionOnceAMinute
    // shows with no prompt involved.
    EXPECT_TRUE(first.attention);
    EXPECT_TRUE(log.has("Click'n'Load: a post from a blocked site, dropped"));
    ASSERT_TRUE(cnl.prompt);
    EXPECT_EQ(*cnl.prompt, "new.example");
    // Links are counted, not posts: three from the first new.example post and one from the last
    // make 4.
    EXPECT_EQ(cnl.prompt_links, 4u);

    // A post of the asked site while the prompt is open: covered by the
    // answer, not counted in the question.
    ASSERT_TRUE(queue_click_n_load_post(*cnl.incoming, {}, post_of("new.example", {"https://n/5"})));
    EXPECT_FALSE(take_click_n_load_posts(cnl, sites, now).attention);
    EXPECT_EQ(cnl.prompt_links, 4u);

    // The answer works on what is pending now, not on what the question counted: the question said
    // 4 links, and five entries come back. The same call opens the next waiting site's prompt,
    // with no take in between.
    const PromptOutcome allowed = answer_click_n_load_prompt(cnl, PromptAnswer::allow);
    EXPECT_THAT(addresses(allowed.entries), ElementsAre("https://n/1", "https://n/2", "https://n/3", "https://n/4",
                                                        "https://n/5"));
    // Two passwords were posted with these links; the first one alone ends up here.
    EXPECT_EQ(allowed.entries[0].further_text, "pw");
    EXPECT_EQ(allowed.entries[0].package, "Click'n'Load");
    EXPECT_EQ(allowed.remembered, (model::NamedFlag{"new.example", true}));
    ASSERT_TRUE(cnl.prompt);
    // Two optionals are nested: the outer one says whether a prompt is open, the inner one names
    // the site. An open prompt holding nullopt is therefore different from no prompt.
    EXPECT_EQ(*cnl.prompt, std::nullopt);  // the unknown site's turn
    EXPECT_EQ(cnl.prompt_links, 1u);

    // The unknown site is never remembered; its Block is Not now.
    const PromptOutcome unknown = answer_click_n_load_prompt(cnl, PromptAnswer::block);
    EXPECT_TRUE(unknown.entries.empty());
    EXPECT_EQ(unknown.remembered, std::nullopt);
    EXPECT_FALSE(cnl.prompt);
    EXPECT_TRUE(cnl.pending.empty());
}

TEST(click_n_load, EachAnswerDecidesWhatIsRemembered) {
    struct Case {
        ClickNLoadSite site;
        PromptAnswer answer;
        std::size_t entries;
        std::optional<model::NamedFlag> remembered;
    };
    // The missing pair, an unknown site with Block, is covered at the end of the test above.
    const Case cases[] = {
        {"s.example", PromptAnswer::allow, 1, model::NamedFlag{"s.example", true}},
        {"s.example", PromptAnswer::block, 0, model::NamedFlag{"s.example", false}},
        {"s.example", PromptAnswer::not_now, 0, std::nullopt},
        {std::nullopt, PromptAnswer::allow, 1, std::nullopt},
        {std::nullopt, PromptAnswer::not_now, 0, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.answer));
        ClickNLoad cnl([] {});
        ASSERT_TRUE(queue_click_n_load_post(*cnl.incoming, {}, post_of(c.site, {"https://x/1"})));
        // With no remembered sites, whatever was posted has to be asked about, so this opens the
        // prompt.
        take_click_n_load_posts(cnl, {}, Clock::now());
        // `waiting` means no answer yet: it yields nothing and leaves the prompt open, so the real
        // answer below still finds its post.
        EXPECT_TRUE(answer_click_n_load_prompt(cnl, PromptAnswer::waiting).entries.empty());
        ASSERT_TRUE(cnl.prompt);
        const PromptOutcome outcome = answer_click_n_load_prompt(cnl, c.answer);
        EXPECT_EQ(outcome.entries.size(), c.entries);
        EXPECT_EQ(outcome.remembered, c.remembered);
        EXPECT_FALSE(cnl.prompt);
    }
}

TEST(click_n_load, ARememberedAnswerReplacesEarlierOnesAtTheEnd) {
    // a.example stands here twice with opposite answers. Both go, b.example keeps its place, and a
    // single a.example is appended.
    std::vector<model::NamedFlag> sites = {{"a.example", false}, {"b.example", true}, {"a.example", true}};
    remember_click_n_load_site(sites, {"a.example", true});
    EXPECT_EQ(sites, (std::vector<model::NamedFlag>{{"b.example", true}, {"a.example", true}}));
}

TEST(click_n_load, TwentyPostsWaitAtMostInEachQueue) {
    ClickNLoad cnl([] {});
    int wakes = 0;
    const std::function<void()> wake = [&] { ++wakes; };
    for (int i = 0; i < 20; ++i)
        EXPECT_TRUE(queue_click_n_load_post(*cnl.incoming, wake, post_of("s.example", {"https://x/" + std::to_string(i)})));
    // Posts 0 to 19 filled the queue, so this 21st is refused. It also makes no wake, which is why
    // the count below stays at 20.
    EXPECT_FALSE(queue_click_n_load_post(*cnl.incoming, wake, post_of("s.example", {"https://x/20"})));
    EXPECT_EQ(wakes, 20);
    // Moves all 20 posts to `pending` and empties the incoming queue, so the next post is accepted
    // there and meets the second limit only when it is taken.
    take_click_n_load_posts(cnl, {}, Clock::now());
    EXPECT_EQ(cnl.pending.size(), 20u);

    const LogLines log("harvel::cnl");
    ASSERT_TRUE(queue_click_n_load_post(*cnl.incoming, wake, post_of("t.example", {"https://y/1"})));
    take_click_n_load_posts(cnl, {}, Clock::now());
    EXPECT_EQ(cnl.pending.size(), 20u);
    EXPECT_EQ(log.count("Click'n'Load: too many posts waiting, one dropped"), 1u);
}

TEST(click_n_load, AnAllowedSiteCallsForAttentionOnceAMinute) {
    ClickNLoad cnl([] {});
    const std::vector<model::NamedFlag> sites = {{"a.example", true}, {"b.example", true}};
    const auto start = Clock::now();
    // Queues one post and takes it at a made-up time after `start`, so a minute passes without
    // sleeping.
    const auto attention_at = [&](std::string site, Clock::duration after) {
        EXPECT_TRUE(queue_click_n_load_post(*cnl.incoming, {}, post_of(std::move(site), {"https://x/1"})));
        return take_click_n_load_posts(cnl, sites, start + after).attention;
    };
    EXPECT_TRUE(attention_at("a.example", {}));
    EXPECT_FALSE(attention_at("a.example", std::chrono::seconds(30)));
    // Each site has its own minute: a.example is still quiet at 30 s while b.example calls for the
    // first time.
    EXPECT_TRUE(attention_at("b.example", std::chrono::seconds(30)));
    EXPECT_FALSE(attention_at("a.example", std::chrono::milliseconds(59'999)));
    // The minute runs from the last call for attention, at 0 s. Had the quiet posts at 30 s or
    // 59.999 s restarted it, this would be false. Exactly 60 s is already enough.
    EXPECT_TRUE(attention_at("a.example", std::chrono::seconds(60)));
}

// curl's answer to a page's post of `links` from https://{site}.
std::string posted(std::uint16_t port, const std::string& links, const std::string& site = "links.example") {
    // curl encodes what follows the first "=", so line breaks between links survive the form.
    // Without --fail it exits with 0 on an HTTP error status too, so a refusal's text can be
    // compared like a success.
    const auto run = testing::program_output({"curl", "--silent", "--show-error", "--max-time", "30", "-H",
                                              "Origin: https://" + site, "--data-urlencode", "urls=" + links,
                                              "http://127.0.0.1:" + std::to_string(port) + "/flash/add"});
    // EXPECT rather than ASSERT, because a fatal assertion can't be used in a function that
    // returns a value.
    EXPECT_TRUE(run && run->exit_code == 0) << (run ? run->output : run.error());
    return run ? run->output : "";
}

TEST(click_n_load, TheListenerFollowsTheSwitchAndQueuesWhatPagesPost) {
    // The test thread is blocked in curl while a post is served, so the wake comes from another
    // thread.
    std::atomic<int> wakes = 0;
    ClickNLoad cnl([&] { ++wakes; });
    // Port 0 lets the system pick a free port; the real number is read from the running listener
    // below.
    cnl.address.port(0);
    EXPECT_EQ(start_click_n_load(cnl, true), std::nullopt);
    ASSERT_TRUE(cnl.listener);
    const std::uint16_t port = cnl.listener->address().port();
    EXPECT_EQ(start_click_n_load(cnl, true), std::nullopt);  // not restarted
    EXPECT_EQ(cnl.listener->address().port(), port);

    EXPECT_EQ(posted(port, "https://a.example/1\nhttps://a.example/2"), "success\r\n");
    EXPECT_EQ(wakes.load(), 1);
    // Starts at 1: these nine and the post above make ten from links.example, and the ten from
    // other.example fill the queue to 20.
    for (int i = 1; i < 10; ++i) EXPECT_EQ(posted(port, "https://a.example/" + std::to_string(i)), "success\r\n");
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(posted(port, "https://b.example/" + std::to_string(i), "other.example"), "success\r\n");
    // The 21st waiting post is not taken.
    EXPECT_EQ(posted(port, "https://c.example/", "third.example"), "failed: not taken\r\n");
    {
        // The listener is still running and shares this queue, so it is read under its mutex. The
        // block releases the lock before the take below empties the queue.
        const std::lock_guard lock(cnl.incoming->mutex);
        EXPECT_EQ(cnl.incoming->posts.size(), 20u);
    }

    take_click_n_load_posts(cnl, {}, Clock::now());
    ASSERT_TRUE(cnl.prompt);
    EXPECT_EQ(*cnl.prompt, "links.example");
    // Two links from the first post and one from each of the nine after it; other.example's ten
    // wait for their own question.
    EXPECT_EQ(cnl.prompt_links, 11u);

    // Off: the port is free and nothing waits.
    EXPECT_EQ(start_click_n_load(cnl, false), std::nullopt);
    EXPECT_FALSE(cnl.listener);
    EXPECT_FALSE(cnl.prompt);
    EXPECT_TRUE(cnl.pending.empty());

    // Held by another socket: the port-in-use text, naming the port.
    ClickNLoad holder([] {});
    holder.address.port(port);
    // Starting on the port `cnl` just gave up also proves that switching off released it.
    ASSERT_EQ(start_click_n_load(holder, true), std::nullopt);
    // With port 0 still set, the system would pick another free port and the start would not
    // clash.
    cnl.address.port(port);
    const auto text = start_click_n_load(cnl, true);
    EXPECT_EQ(text, "Click'n'Load can't start: another program is using port " + std::to_string(port) +
                        ". Close it, then turn Click'n'Load off and on again in Options.");
    EXPECT_FALSE(cnl.listener);

    // In Persian the port is written in Persian digits, as any number there.
    i18n::set_ui_language("fa");
    const auto persian = start_click_n_load(cnl, true);
    const std::string digits = i18n::ui_digits(std::to_string(port));
    // Set back before the checks: a failing ASSERT leaves the test at once and would otherwise
    // leave Persian on for later tests.
    i18n::set_ui_language("en");
    ASSERT_TRUE(persian);
    EXPECT_NE(persian->find(digits), std::string::npos) << *persian;
    EXPECT_FALSE(std::ranges::any_of(*persian, [](char c) { return c >= '0' && c <= '9'; })) << *persian;
}

}  // namespace
}  // namespace harvel::app::test
