#pragma once
// A fetched feed document (RSS 2.0, RSS 1.0 or Atom) as its title and its
// articles in document order: for each, the link to download (a .torrent
// address or a magnet link), its page, the id it is known by, the size it
// announces and its date. Pure, so the fetch job calls it on the blocking
// pool.
// A document that is not well-formed, declares a DTD or passes the node
// limit ends in one error text and never builds a tree.

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/feeds/feed_records.h"

namespace harvel::app::feeds {

struct ParsedFeed {
    std::string title;
    std::vector<model::rss::Article> articles;

    bool operator==(const ParsedFeed&) const = default;
};

// Why a fetched document gave no feed: its text in the interface language,
// and its kind, which is what the window decides by (a web page keeps no
// row, a broken feed keeps its row and the text).
struct FeedRefusal {
    enum class Kind : std::uint8_t { NotRead, WebPage };
    Kind kind = Kind::NotRead;
    std::string text;

    bool operator==(const FeedRefusal&) const = default;
};

std::expected<ParsedFeed, FeedRefusal> parse_feed(std::string_view text);

// A magnet link, or an http(s) address whose path ends in ".torrent",
// letter case ignored.
bool is_feed_torrent_link(std::string_view text);

// An optional "+" and decimal digits that fit in 64 bits, after trimming;
// "1,024" and "-1" are no size.
std::optional<std::uint64_t> feed_size(std::string_view text);

}  // namespace harvel::app::feeds
