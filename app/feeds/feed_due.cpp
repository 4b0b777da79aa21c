/*
 * Decides when a feed is fetched again, from its last fetch and an interval in seconds.
 */
#include "app/feeds/feed_due.h"

#include <algorithm>
#include <cstdlib>

#include "app/made/made_value.h"
#include "app/made/process_values.h"
#include "i18n/whole_number.h"

namespace harvel::app::feeds {
namespace {

constexpr std::int64_t minute_secs = 60;

// The variable counts only when running offscreen and within 1 to 60; otherwise a minute is 60
// seconds. With "2", a 30-minute interval lasts 60 seconds.
std::int64_t minute_length() {
    static MadeValue<std::int64_t> value;
    return value.get([] {
        const char* text = std::getenv("QRV_FEED_MINUTE_SECONDS");
        if (!offscreen() || text == nullptr) return minute_secs;
        const auto seconds = i18n::parse_whole_number(text);
        if (!seconds || *seconds < 1 || *seconds > 60) return minute_secs;
        return static_cast<std::int64_t>(*seconds);
    });
}

}  // namespace

std::int64_t fetch_interval_secs(std::uint32_t minutes) {
    // The 64-bit minute length widens the product, so a large `minutes` can't overflow.
    return std::max(minutes, model::rss::least_fetch_minutes) * minute_length();
}

bool feed_is_due(const model::rss::Feed& feed, std::int64_t interval_secs, std::int64_t now) {
    if (!feed.fetched) return true;
    // A fetch time in the future means the clock was set back; without this the feed would wait
    // for the clock to catch up.
    if (*feed.fetched > now) return true;
    return now - *feed.fetched >= interval_secs;
}

}  // namespace harvel::app::feeds
