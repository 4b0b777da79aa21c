#pragma once
// Reading the feed file rss.json as a whole. A file that does not read is
// kept aside as rss.json.bad-<seconds> for the user to look at (one the
// program may not even open, at the first save that would replace it), and
// the feeds start empty; the empty store is not written in its place until
// the user gives it a feed or a rule. A missing file is simply the empty
// store.

#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "json/located_json.h"
#include "model/feeds/feed_records.h"

namespace harvel::model::rss {

// The whole text as one Store; a byte-order mark in front is refused like
// any other stray text.
json::JsonRead<Store> read_store(std::string_view text);

// The store as the file holds it, then repaired: a feed fetched with
// something to show for it is good, the id counter stands above every id,
// and the interval is at least `least_fetch_minutes`.
Store load(const std::filesystem::path& file);

// Where an unreadable `file` is set aside at `seconds` since 1970.
std::filesystem::path bad_store_path(const std::filesystem::path& file, std::int64_t seconds);

// Moves `file` to a `bad_store_path` of this second, never over another
// file; true when it went or was not there.
bool set_aside(const std::filesystem::path& file);

// True while `file` did not read at start and `store` is still the empty
// store put in its place: the save is left out. Once the store holds what
// the user gave it, the save sets the unread file aside before it writes
// (`write_feed_store`), and only then is the guard lifted for good.
bool keeps_unread_file(const std::filesystem::path& file, const Store& store);

// The data folder's rss.json; none without a data folder.
std::optional<std::filesystem::path> rss_path();

// The file's whole content: two blanks a level, each key and each element
// on its own line, no final line break.
std::expected<std::string, std::string> store_to_json(const Store& store);

}  // namespace harvel::model::rss
