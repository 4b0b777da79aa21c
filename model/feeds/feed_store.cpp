// The feed store's own edits and the name a feed is shown under.

#include <fmt/format.h>

#include <algorithm>

#include "engine/naming/unicode_text.h"
#include "engine/url.h"
#include "model/feeds/feed_records.h"

namespace harvel::model::rss {

void Store::remove_feed(std::uint64_t id) {
    std::erase_if(feeds, [id](const Feed& feed) { return feed.id == id; });
    for (Rule& rule : rules) {
        // Skipping these first keeps a rule that never named a feed from looking like one that has
        // just lost its last feed, which would switch it off.
        if (rule.feeds.empty()) continue;
        std::erase(rule.feeds, id);
        if (rule.feeds.empty()) {
            rule.enabled = false;
            rule.feeds_gone = true;
        }
    }
}

Rule Rule::create(std::uint64_t id, std::string name) {
    Rule rule;
    rule.id = id;
    rule.name = std::move(name);
    rule.enabled = true;
    return rule;
}

std::uint64_t Store::take_id() {
    // A counter of 0, as in a store that was never given a start, begins at 1, so 0 is never
    // handed out as an id.
    const std::uint64_t id = next_id == 0 ? 1 : next_id;
    next_id = id + 1;
    return id;
}

std::expected<std::uint64_t, std::string> Store::add_feed(std::string_view typed) {
    const std::string_view text = engine::trim_white_space(typed);
    const auto address = engine::Url::parse(text);
    if (!address || (address->scheme() != "http" && address->scheme() != "https")) {
        return std::unexpected(fmt::format("not a web address: {}", text));
    }
    // The typed text is kept, not the parser's normal form: it is what the
    // user sees and what a second add of it is compared with.
    for (const Feed& feed : feeds) {
        // Only identical text counts as the same feed: an address with and without a final slash
        // makes two. A repeated add returns the existing id and uses up no new one.
        if (feed.url == text) return feed.id;
    }
    Feed feed;
    feed.id = take_id();
    feed.url = std::string(text);
    feeds.push_back(std::move(feed));
    return feeds.back().id;
}

// The pointer leads into the `feeds` vector, so adding or removing a feed can invalidate it; look
// the feed up again by id afterwards.
Feed* Store::find_feed(std::uint64_t id) {
    const auto found = std::ranges::find(feeds, id, &Feed::id);
    return found == feeds.end() ? nullptr : &*found;
}

const Rule* Store::find_rule(std::uint64_t id) const {
    const auto found = std::ranges::find(rules, id, &Rule::id);
    return found == rules.end() ? nullptr : &*found;
}

// `good` is left as it was, so a feed that once fetched well still counts as good after a failure.
void Store::fetch_failed(std::uint64_t feed_id, std::string error, std::int64_t now) {
    Feed* feed = find_feed(feed_id);
    if (!feed) return;
    feed->fetched = now;
    feed->error = std::move(error);
}

void Store::add_log(std::int64_t time, std::string text) {
    log.emplace_back(time, std::move(text));
    // Drops the whole excess at once: a log read with 60 lines has 61 after the append and loses
    // its oldest 11.
    if (log.size() > log_entries_kept) {
        log.erase(log.begin(), log.begin() + static_cast<std::ptrdiff_t>(log.size() - log_entries_kept));
    }
}

// The result is a view into one of the two arguments, so whichever text is chosen must outlive it.
std::string_view display_name(std::string_view first, std::string_view second) {
    const std::string_view trimmed = engine::trim_white_space(first);
    return trimmed.empty() ? second : trimmed;
}

std::string_view display_name(const Feed& feed) { return display_name(feed.title, feed.url); }

}  // namespace harvel::model::rss
