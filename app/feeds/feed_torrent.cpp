/*
 * Judges a feed's link by its parsed scheme, refusing one that does not parse, and words the log
 * line that names the rule and the feed behind a download.
 */
#include "app/feeds/feed_torrent.h"

#include "engine/url.h"
#include "i18n/tr.h"

namespace harvel::app::feeds {

bool is_lookup_link(std::string_view link) {
    const auto address = engine::Url::parse(link);
    if (!address) return false;
    const std::string& scheme = address->scheme();
    return scheme == "magnet" || scheme == "http" || scheme == "https";
}

std::string added_by_rule_text(const FeedTorrent& torrent) {
    return i18n::format_named(i18n::tr("Added by the RSS rule {rule} from {feed}"),
                              {{"rule", torrent.rule}, {"feed", torrent.feed}});
}

}  // namespace harvel::app::feeds
