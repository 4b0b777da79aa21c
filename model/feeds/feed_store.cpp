// The feed store's own edits and the name a feed is shown under.

#include <algorithm>

#include "engine/naming/unicode_text.h"
#include "model/feeds/feed_records.h"

namespace harvel::model::rss {

void Store::remove_feed(std::uint64_t id) {
    std::erase_if(feeds, [id](const Feed& feed) { return feed.id == id; });
    for (Rule& rule : rules) {
        if (rule.feeds.empty()) continue;
        std::erase(rule.feeds, id);
        if (rule.feeds.empty()) {
            rule.enabled = false;
            rule.feeds_gone = true;
        }
    }
}

std::string_view display_name(std::string_view first, std::string_view second) {
    const std::string_view trimmed = engine::trim_white_space(first);
    return trimmed.empty() ? second : trimmed;
}

std::string_view display_name(const Feed& feed) { return display_name(feed.title, feed.url); }

}  // namespace harvel::model::rss
