#pragma once
// Reading the feed file rss.json as a whole. A file that does not read is
// kept aside as rss.json.bad for the user to look at, and the feeds start
// empty; a missing file is simply the empty store.

#include <filesystem>
#include <string_view>

#include "json/located_json.h"
#include "model/feeds/feed_records.h"

namespace harvel::model::rss {

// The whole text as one Store; a byte-order mark in front is refused like
// any other stray text.
json::JsonRead<Store> read_store(std::string_view text);

Store load(const std::filesystem::path& file);

}  // namespace harvel::model::rss
