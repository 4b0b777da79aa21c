#pragma once
// The decisions of the feeds window's "Feeds" tab over its state and the
// store, apart from the drawing: a typed address added, the selection's
// feed and article, the status line, the interval box and where an
// article's link goes.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "app/feeds/rss_dialog.h"
#include "ipc/request.h"
#include "model/feeds/feed_records.h"

namespace harvel::app::feeds {

// "Add feed": a blank address does nothing; an accepted one empties the
// box and fetches the feed it names (an address already followed selects
// that feed); any refusal gives the one message and keeps the text.
std::optional<RssOutcome> add_typed_feed(RssDialog& dialog, model::rss::Store& store);

// None when the selection no longer points into the store.
const model::rss::Feed* selected_feed(const RssDialog& dialog, const model::rss::Store& store);
const model::rss::Article* selected_article(const RssDialog& dialog, const model::rss::Store& store);

enum class LineTone : std::uint8_t { muted, error };
struct StatusLine {
    std::string text;
    LineTone tone = LineTone::muted;
    bool operator==(const StatusLine&) const = default;
};
StatusLine feeds_status_line(const RssDialog& dialog, const model::rss::Store& store);

// The interval box as typed this frame: its digits kept, at most four; a
// number of 5 or more that differs from the store's becomes it. Whether
// the store changed.
bool take_typed_interval(RssDialog& dialog, model::rss::Store& store);

// An article's link on the torrent road: an http(s) address with a
// request that fetches it with the current network settings, anything
// else (a magnet link) as text.
struct TorrentOffer {
    std::string source;
    std::optional<ipc::IpcRequest> request;
    bool operator==(const TorrentOffer&) const = default;
};
TorrentOffer article_offer(std::string_view link);

}  // namespace harvel::app::feeds
