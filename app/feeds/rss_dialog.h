#pragma once
// The "RSS feeds" window's state while it is open, and what one of its
// frames asks of the application: save the feed store, fetch feeds, or
// offer an article's torrent link. The window edits the App's store in
// place; selections are indexes into it and count as none once they no
// longer point into it.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "model/feeds/feed_records.h"

namespace harvel::app::feeds {

struct SaveFeeds {
    bool operator==(const SaveFeeds&) const = default;
};
// Empty: every feed of the store.
struct FetchFeeds {
    std::vector<std::uint64_t> ids;
    bool operator==(const FetchFeeds&) const = default;
};
struct DownloadArticle {
    std::string link;
    bool operator==(const DownloadArticle&) const = default;
};
using RssOutcome = std::variant<SaveFeeds, FetchFeeds, DownloadArticle>;

struct RssDialog {
    std::uint8_t tab = 0;  // 0 "Feeds", 1 "Download rules"
    // Rows of the store's feeds, of the selected feed's articles and of
    // the rules; the tables' scrolling is the window's own memory.
    std::optional<std::size_t> feed_sel;
    std::optional<std::size_t> article_sel;
    std::optional<std::size_t> rule_sel;
    std::string address;
    std::string minutes;
    // The refused address's message, shown under the address box until an
    // address is accepted.
    std::optional<std::string> error;
    // Asked again while open: the window comes to the front.
    bool to_front = false;

    // The first feed and the first rule selected, the stored interval.
    static RssDialog create(const model::rss::Store& store, std::uint8_t tab);
};

}  // namespace harvel::app::feeds
