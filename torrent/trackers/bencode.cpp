/*
 * Reads bencoded bytes with a cursor, `at`, that is moved past what was consumed, and writes
 * strings and tracker tiers back. read_dictionary alternates read_string for a key with skip_value
 * for its value, whose raw bytes it keeps. Entries and tiers are views into the caller's data, so
 * that buffer must outlive them.
 */
#include "torrent/trackers/bencode.h"

#include <cstdint>
#include <limits>

namespace harvel::torrent::bencode {

std::optional<std::string_view> read_string(std::string_view data, std::size_t& at) {
    std::size_t pos = at;
    if (pos < data.size() && data[pos] == '+') ++pos;
    const std::size_t digits_start = pos;
    std::uint64_t length = 0;
    constexpr std::uint64_t most = std::numeric_limits<std::uint64_t>::max();
    while (pos < data.size() && data[pos] >= '0' && data[pos] <= '9') {
        const auto digit = static_cast<std::uint64_t>(data[pos] - '0');
        // Tested before multiplying, so that a long run of digits can't wrap round to a small
        // length: after 1844674407370955161 a 5 still fits and a 6 is refused.
        if (length > (most - digit) / 10) return std::nullopt;
        length = length * 10 + digit;
        ++pos;
    }
    if (pos == digits_start || pos >= data.size() || data[pos] != ':') return std::nullopt;
    ++pos;
    // Compared with what is left, since adding a huge length to `pos` could overflow. In "5:spam"
    // four bytes are left, so it is refused, and `at` has not moved.
    if (length > data.size() - pos) return std::nullopt;
    at = pos + static_cast<std::size_t>(length);
    return data.substr(pos, static_cast<std::size_t>(length));
}

bool skip_value(std::string_view data, std::size_t& at, int depth) {
    if (depth > max_depth || at >= data.size()) return false;
    const char first = data[at];
    if (first == 'i') {
        const std::size_t end = data.find('e', at + 1);
        if (end == std::string_view::npos) return false;
        at = end + 1;
        return true;
    }
    if (first == 'l' || first == 'd') {
        ++at;
        // Lists and dictionaries are walked alike, as a run of values up to 'e'. Values of the
        // top-level dictionary start at depth 0, so depth 64 is still read and 65 is refused.
        while (at < data.size() && data[at] != 'e') {
            if (!skip_value(data, at, depth + 1)) return false;
        }
        if (at >= data.size()) return false;
        ++at;
        return true;
    }
    return read_string(data, at).has_value();
}

std::optional<std::vector<Entry>> read_dictionary(std::string_view data) {
    if (data.empty() || data.front() != 'd') return std::nullopt;
    std::vector<Entry> entries;
    std::size_t at = 1;
    while (at < data.size() && data[at] != 'e') {
        const auto key = read_string(data, at);
        if (!key) return std::nullopt;
        const std::size_t value_start = at;
        if (!skip_value(data, at, 0)) return std::nullopt;
        entries.push_back({*key, data.substr(value_start, at - value_start)});
    }
    // The closing 'e' must be the last byte, which refuses both data cut off before it and bytes
    // that follow it.
    if (at + 1 != data.size()) return std::nullopt;
    return entries;
}

std::optional<std::string_view> whole_string(std::string_view value) {
    std::size_t at = 0;
    const auto bytes = read_string(value, at);
    if (!bytes || at != value.size()) return std::nullopt;
    return bytes;
}

std::optional<std::vector<Tier>> read_tiers(std::string_view value) {
    if (value.empty() || value.front() != 'l') return std::nullopt;
    std::vector<Tier> tiers;
    std::size_t at = 1;
    while (at < value.size() && value[at] != 'e') {
        if (value[at] != 'l') return std::nullopt;
        ++at;
        Tier tier;
        while (at < value.size() && value[at] != 'e') {
            const auto address = read_string(value, at);
            if (!address) return std::nullopt;
            tier.push_back(*address);
        }
        if (at >= value.size()) return std::nullopt;
        ++at;
        tiers.push_back(std::move(tier));
    }
    if (at + 1 != value.size()) return std::nullopt;
    return tiers;
}

void write_string(std::string& out, std::string_view bytes) {
    out += std::to_string(bytes.size());
    out += ':';
    out += bytes;
}

void write_tiers(std::string& out, const std::vector<std::vector<std::string>>& tiers) {
    out += 'l';
    for (const auto& tier : tiers) {
        out += 'l';
        for (const std::string& address : tier) write_string(out, address);
        out += 'e';
    }
    out += 'e';
}

}  // namespace harvel::torrent::bencode
