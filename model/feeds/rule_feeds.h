#pragma once
// Which feeds a download rule reads: those ticked, or every feed when none
// is ticked.

#include <algorithm>
#include <cstdint>

#include "model/feeds/feed_records.h"

namespace harvel::model::rss {

inline bool rule_reads_feed(const Rule& rule, std::uint64_t feed_id) {
    return rule.feeds.empty() || std::ranges::find(rule.feeds, feed_id) != rule.feeds.end();
}

}  // namespace harvel::model::rss
