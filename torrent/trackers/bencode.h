#pragma once
// The little of bencode the tracker rewrites read: the top-level
// dictionary as keys beside the raw bytes of their values, whole byte
// strings and "announce-list" tiers. Everything else is skipped, never
// decoded, so what is copied comes out byte for byte (the "info"
// dictionary, hence the info hash, above all). Our own reader rather than
// the engine's: the rewrite needs the raw values, and the engine's reader
// has rules of its own. Nesting is bounded at 64 levels below a top-level
// value, which bounds the recursion.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace harvel::torrent::bencode {

inline constexpr int max_depth = 64;

struct Entry {
    std::string_view key;
    std::string_view value;  // the raw encoded value
};

using Tier = std::vector<std::string_view>;

// A byte string starting at `at` ("+"? digits ":" bytes); `at` moves past it.
std::optional<std::string_view> read_string(std::string_view data, std::size_t& at);
// Moves `at` past one value found at nesting `depth`; false when unreadable.
bool skip_value(std::string_view data, std::size_t& at, int depth);
// The whole data as one dictionary, entries in the order of the data
// (repeats and unsorted keys allowed), or none.
std::optional<std::vector<Entry>> read_dictionary(std::string_view data);
// The value when it is exactly one byte string.
std::optional<std::string_view> whole_string(std::string_view value);
// A list of lists of byte strings, or none.
std::optional<std::vector<Tier>> read_tiers(std::string_view value);

void write_string(std::string& out, std::string_view bytes);
void write_tiers(std::string& out, const std::vector<std::vector<std::string>>& tiers);

}  // namespace harvel::torrent::bencode
