// The "Download rules" tab's decisions: new rules and their ids, the check
// line over patterns and episodes, and the newest log line.

#include <gtest/gtest.h>

#include "app/feeds/rules_panel_steps.h"
#include "i18n/bidi.h"

namespace harvel::app::feeds {
namespace {

using model::rss::Rule;
using model::rss::Store;

// The whole help text, so a row that expects it also proves that neither the patterns nor the
// episodes were faulted.
constexpr std::string_view help =
    "Every word must be in the title; | separates alternatives; * and ? are wildcards. Episodes "
    "such as "
    "1x2;1x5-8;2x1- (season x episode) are added once each.";
constexpr std::string_view episodes_hint = "Episodes: like 1x2;1x5-8;2x1- (season x episode)";

TEST(RulesTab, NewRulesTakeTheCounterAndTheSameName) {
    Store store = Store::empty();
    // With the counter at 0 the first rule must still get 1, as the ids below show.
    store.next_id = 0;  // a file that left it out
    RssDialog dialog = RssDialog::create(store, 1);
    EXPECT_EQ(dialog.rule_sel, std::nullopt);
    add_new_rule(dialog, store);
    add_new_rule(dialog, store);
    ASSERT_EQ(store.rules.size(), 2u);
    EXPECT_EQ(store.rules[0].id, 1u);
    EXPECT_EQ(store.rules[1].id, 2u);
    EXPECT_EQ(store.next_id, 3u);
    EXPECT_EQ(store.rules[0].name, "New rule");
    EXPECT_EQ(store.rules[1].name, "New rule");
    EXPECT_TRUE(store.rules[1].enabled);
    EXPECT_EQ(dialog.rule_sel, 1u);
    // Compares addresses: the caller has to get the stored rule itself, since edits to a copy
    // would be lost.
    EXPECT_EQ(selected_rule(dialog, store), &store.rules[1]);
    dialog.rule_sel = 5;
    EXPECT_EQ(selected_rule(dialog, store), nullptr) << "a row past the list is none";
}

// Each row sets one rule and names the line it should give, with errors and help told apart by
// `error`.
TEST(RulesTab, CheckLines) {
    struct Case {
        std::string must;
        std::string must_not;
        bool regex;
        std::string episodes;
        std::string starts;  // the line's start
        bool error;
    };
    // "(" is an error only with regular expressions on. Where the episodes are wrong too, the
    // pattern's message comes first. "1x8-5" runs backwards and is refused, while "1x2;" may end
    // in its separator.
    const Case cases[] = {
        {"(", "", true, "", "Not a regular expression: missing )", true},
        {"ok", "[z-a]", true, "", "Not a regular expression: invalid character class range", true},
        {"(", "", false, "", std::string(help), false},
        // A blank pattern is not compiled.
        {"  ", "", true, "", std::string(help), false},
        {"", "", false, "1x8-5", std::string(episodes_hint), true},
        {"(", "", true, "1x8-5", "Not a regular expression:", true},
        {"", "", false, "1x2;", std::string(help), false},
        {"720p|1080p show", "", false, "2x1-", std::string(help), false},
    };
    for (const Case& c : cases) {
        Rule rule = Rule::create(1, "r");
        rule.must = c.must;
        rule.must_not = c.must_not;
        rule.regex = c.regex;
        rule.episodes = c.episodes;
        const CheckLine line = rule_check_line(rule);
        // Only the start is compared, so a row can leave out the compiler's own words after the
        // colon.
        EXPECT_TRUE(line.text.starts_with(c.starts)) << line.text;
        EXPECT_EQ(line.error, c.error) << line.text;
    }
}

// Fixed clocks keep the machine's time zone out of the expected text.
TEST(RulesTab, TheNewestLogLine) {
    Store store = Store::empty();
    const LocalClock nine = [](std::int64_t) { return std::optional<std::string>("09:05"); };
    // A time without a local form: the line then begins with its two spaces.
    const LocalClock none = [](std::int64_t) { return std::optional<std::string>(); };
    EXPECT_EQ(last_log_line(store, nine), std::nullopt);
    // Added oldest first; the line must come from the second entry.
    store.add_log(100, "older");
    store.add_log(200, "Show S01E01: added by TV");
    EXPECT_EQ(last_log_line(store, nine), i18n::isolate_ltr("09:05") + "  Show S01E01: added by TV");
    EXPECT_EQ(last_log_line(store, none), "  Show S01E01: added by TV");
    // The hour depends on the time zone of the machine, so only the shape is checked: five
    // characters with a colon in the middle.
    const auto local = local_hours_minutes(0);
    ASSERT_TRUE(local.has_value());
    EXPECT_EQ(local->size(), 5u);
    EXPECT_EQ((*local)[2], ':');
}

}  // namespace
}  // namespace harvel::app::feeds
