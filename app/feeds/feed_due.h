#pragma once
// When a feed is fetched again: after the store's interval, never sooner
// than 5 minutes; at once when it was never fetched, or when its last
// fetch lies in the future (the clock was put back).

#include <cstdint>

#include "model/feeds/feed_records.h"

namespace harvel::app::feeds {

// The interval in seconds. Under QRV_OFFSCREEN=1, QRV_FEED_MINUTE_SECONDS
// (1 to 60) is the length of a minute, so that a test run sees several
// intervals pass.
std::int64_t fetch_interval_secs(std::uint32_t minutes);

bool feed_is_due(const model::rss::Feed& feed, std::int64_t interval_secs, std::int64_t now);

}  // namespace harvel::app::feeds
