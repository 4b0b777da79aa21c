/*
 * Carries a finished fetch from the feed to the rules that take its articles. fold_fetch updates
 * the feed and returns the articles on offer, rules_reading copies the rules that apply,
 * match_articles pairs the two without touching the store, and take_matches writes the taken
 * episodes back if those rules still stand. The caller has to keep the list from rules_reading
 * unchanged for that last step, which compares it with the store.
 */
#include "app/feeds/feed_rules.h"

#include <algorithm>
#include <optional>
#include <set>
#include <unordered_set>

#include "app/feeds/episode.h"
#include "app/helpers/row_lists.h"
#include "engine/naming/unicode_text.h"
#include "i18n/text_case.h"
#include "model/feeds/episode_filter.h"
#include "model/feeds/rule_feeds.h"
#include "model/feeds/rule_regex.h"
#include "model/feeds/word_pattern.h"

namespace harvel::app::feeds {
namespace {

using model::rss::Article;
using model::rss::Rule;

// Whether the title passes one field: found for `must`, not found for
// `must_not`; an empty field passes.
std::expected<bool, std::string> pattern_passes(std::string_view pattern, std::string_view title, bool wanted) {
    const std::string_view trimmed = engine::trim_white_space(pattern);
    if (trimmed.empty()) return true;
    auto compiled = model::rss::rule_regex(trimmed);
    if (!compiled) return std::unexpected(std::move(compiled.error()));
    // The pattern may be found anywhere in the title. For `must_not`, `wanted` is false: a pattern
    // found gives true == false, so the title fails.
    return re2::RE2::PartialMatch(re2::StringPiece(title.data(), title.size()), **compiled) == wanted;
}

bool words_pass(std::string_view words, std::string_view lowered_title, bool wanted) {
    if (engine::trim_white_space(words).empty()) return true;
    return model::rss::words_match(words, lowered_title) == wanted;
}

std::expected<bool, std::string> text_passes(const Rule& rule, std::string_view title) {
    if (rule.regex) {
        const auto must = pattern_passes(rule.must, title, true);
        if (!must) return must;
        // Compiled even when `must` failed, so that its error shows too.
        const auto must_not = pattern_passes(rule.must_not, title, false);
        if (!must_not) return must_not;
        return *must && *must_not;
    }
    // Words are compared with a lowered title; the patterns above get the title as it stands.
    const std::string lowered = i18n::unicode_lower(title);
    return words_pass(rule.must, lowered, true) && words_pass(rule.must_not, lowered, false);
}

std::optional<std::string> taken_episode_key(std::string_view title) {
    const auto episode = episode_of(title);
    if (!episode) return std::nullopt;
    return model::rss::episode_key(episode->season, episode->episode);
}

bool is_done(const Rule& rule, const std::string& key) { return std::ranges::find(rule.done, key) != rule.done.end(); }

// `seen` and `articles` after the fetch; the new articles in document order.
std::vector<Article> fold_articles(model::rss::Feed& feed, const ParsedFeed& fetched) {
    // Has to run before feed.seen is rewritten below, or the new articles would already count as
    // seen.
    std::vector<Article> fresh = app::unseen_articles(fetched.articles, feed.seen);
    const std::set<std::string> fetched_ids = app::article_ids(fetched.articles);
    std::vector<std::string> seen_now;
    for (const Article& article : fresh) seen_now.push_back(article.id);
    // The new ids go in front, so that the cut drops the oldest. With room for 3, new e, d and
    // seen c, b, a leave e, d, c.
    for (std::string& id : feed.seen) seen_now.push_back(std::move(id));
    if (seen_now.size() > model::rss::feed_seen_kept) seen_now.resize(model::rss::feed_seen_kept);
    feed.seen = std::move(seen_now);

    std::vector<Article> articles = fetched.articles;
    for (Article& kept : feed.articles) {
        // An article still in the document keeps its fetched form; the stored copy stays only when
        // the document no longer lists it, and goes behind the fetched ones.
        if (!fetched_ids.contains(kept.id)) articles.push_back(std::move(kept));
    }
    if (articles.size() > model::rss::feed_articles_kept) articles.resize(model::rss::feed_articles_kept);
    feed.articles = std::move(articles);
    return fresh;
}

}  // namespace

std::expected<bool, std::string> rule_matches(const Rule& rule, std::string_view title) {
    const auto text = text_passes(rule, title);
    if (!text || !*text) return text;
    const auto episode = episode_of(title);
    // Stands before the episode filter, so an episode already taken is refused without the filter
    // being parsed.
    if (episode && is_done(rule, model::rss::episode_key(episode->season, episode->episode))) return false;
    if (engine::trim_white_space(rule.episodes).empty()) return true;
    const auto ranges = model::rss::parse_episode_filter(rule.episodes);
    if (!ranges) return std::unexpected(ranges.error());
    // A title that names no episode never passes a filter.
    if (!episode) return false;
    return std::ranges::any_of(*ranges, [&](const model::rss::EpisodeRange& range) {
        return range.takes(episode->season, episode->episode);
    });
}

std::vector<Article> fold_fetch(model::rss::Store& store, std::uint64_t feed_id, const ParsedFeed& fetched,
                                std::int64_t now) {
    model::rss::Feed* feed = store.find_feed(feed_id);
    if (!feed) return {};
    // Read before the flag is set: it tells a first good fetch from a later one.
    const bool was_good = feed->good;
    feed->good = true;
    feed->fetched = now;
    feed->error.reset();
    // A blank title in the document leaves the feed's earlier title in place.
    if (const std::string_view title = engine::trim_white_space(fetched.title); !title.empty()) {
        feed->title = std::string(title);
    }
    std::vector<Article> fresh = fold_articles(*feed, fetched);
    // Only after the folding, so that a first good fetch still marks its articles as seen while
    // offering none.
    if (!was_good) return {};
    std::vector<Article> offered;
    for (Article& article : fresh) {
        if (!article.torrent.empty()) offered.push_back(std::move(article));
    }
    return offered;
}

std::vector<Rule> rules_reading(const model::rss::Store& store, std::uint64_t feed_id) {
    std::vector<Rule> reading;
    for (const Rule& rule : store.rules) {
        if (rule.enabled && model::rss::rule_reads_feed(rule, feed_id)) reading.push_back(rule);
    }
    return reading;
}

std::vector<FeedMatch> match_articles(const std::vector<Article>& articles, std::vector<Rule> rules) {
    std::vector<FeedMatch> matches;
    for (const Article& article : articles) {
        // By reference, so that an episode taken earlier in the same batch counts. If two articles
        // are both season 1 episode 2, the first rule takes one and refuses the other, which then
        // goes on to the next rule.
        for (Rule& rule : rules) {
            const auto taken = rule_matches(rule, article.title);
            // A rule whose pattern or filter errs takes nothing; the rules
            // panel shows why.
            if (!taken || !*taken) continue;
            // A title that names no episode leaves no record in the rule.
            if (auto key = taken_episode_key(article.title); key && !is_done(rule, *key)) {
                rule.done.push_back(std::move(*key));
            }
            matches.push_back({rule.id, article});
            break;
        }
    }
    return matches;
}

bool take_matches(model::rss::Store& store, std::uint64_t feed_id, const std::vector<Rule>& asked,
                  const std::vector<FeedMatch>& matches) {
    // The comparison covers the rules' order and their taken episodes too, so `asked` must be the
    // list from before the matching, not the copies that grew in it.
    if (rules_reading(store, feed_id) != asked) return false;
    for (const FeedMatch& match : matches) {
        const auto rule = std::ranges::find(store.rules, match.rule_id, &Rule::id);
        if (rule == store.rules.end()) continue;
        if (auto key = taken_episode_key(match.article.title); key && !is_done(*rule, *key)) {
            rule->done.push_back(std::move(*key));
        }
    }
    return true;
}

}  // namespace harvel::app::feeds
