/*
 * Cuts text fed in pieces into lines and gives each a verdict that drives the counters and the
 * range callback. A line is tried as DAT first and falls to P2P when no comma has a range before
 * it. An unfinished line waits in `partial_` between calls, so `finish` must follow the last
 * `feed` or a last line without a line feed is lost.
 */
#include "torrent/blocklist/blocklist_lines.h"

#include <algorithm>
#include <limits>

#include "engine/naming/unicode_text.h"

namespace harvel::torrent {
namespace {

constexpr LineReading skipped{};

LineReading read_range(std::string_view text) {
    const auto dash = text.find('-');
    if (dash == std::string_view::npos) return skipped;
    const auto first = parse_blocklist_address(text.substr(0, dash));
    const auto last = parse_blocklist_address(text.substr(dash + 1));
    if (!first || !last || first->v6 != last->v6 || *last < *first) return skipped;
    return {LineVerdict::Range, {*first, *last}};
}

// Looser than read_range on purpose of order and family: a DAT line with its ends reversed still
// counts as DAT, and is skipped there instead of being retried as P2P.
bool is_range(std::string_view text) {
    const auto dash = text.find('-');
    return dash != std::string_view::npos && parse_blocklist_address(text.substr(0, dash)) &&
           parse_blocklist_address(text.substr(dash + 1));
}

// A level that reads as a 32-bit number above 127 allows the range; any
// other level, an empty one included, blocks it.
bool level_allows(std::string_view level) {
    level = engine::trim_white_space(level);
    if (level.starts_with('+')) level.remove_prefix(1);
    if (level.empty()) return false;
    std::uint64_t value = 0;
    for (const char c : level) {
        if (c < '0' || c > '9') return false;
        // `value` is at most 4294967295 before each step, so the 64-bit product can't overflow;
        // 4294967296 fails the check below and so blocks.
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
        if (value > std::numeric_limits<std::uint32_t>::max()) return false;
    }
    return value > 127;
}

std::optional<LineReading> read_dat(std::string_view line) {
    const auto comma = line.find(',');
    if (comma == std::string_view::npos) return std::nullopt;
    const std::string_view range = line.substr(0, comma);
    if (!is_range(range)) return std::nullopt;
    const std::string_view rest = line.substr(comma + 1);
    if (level_allows(rest.substr(0, rest.find(',')))) return skipped;
    return read_range(range);
}

LineReading read_p2p(std::string_view line) {
    const auto colons = std::count(line.begin(), line.end(), ':');
    if (colons == 0) return skipped;
    // Up to two colons the range is IPv4 (or an address written with
    // one colon, which is none) and the description may hold one; with
    // more the range is IPv6 and the description holds none.
    const auto colon = colons <= 2 ? line.rfind(':') : line.find(':');
    return read_range(line.substr(colon + 1));
}

}  // namespace

LineReading read_blocklist_line(std::string_view line) {
    line = engine::trim_white_space(line);
    if (line.empty() || line.starts_with('#') || line.starts_with("//")) return {LineVerdict::Comment, {}};
    if (auto dat = read_dat(line)) return *dat;
    return read_p2p(line);
}

BlocklistLineReader::BlocklistLineReader(std::function<void(const BlocklistRange&)> on_range)
    : on_range_(std::move(on_range)) {}

void BlocklistLineReader::feed(std::string_view bytes) {
    while (!bytes.empty()) {
        const auto feed = bytes.find('\n');
        if (feed == std::string_view::npos) {
            partial_.append(bytes);
            return;
        }
        // A line that lies whole within the piece is read in place, without a copy.
        if (partial_.empty()) {
            read_line(bytes.substr(0, feed));
        } else {
            partial_.append(bytes.substr(0, feed));
            read_line(partial_);
            partial_.clear();
        }
        bytes.remove_prefix(feed + 1);
    }
}

void BlocklistLineReader::finish() {
    if (!partial_.empty()) read_line(partial_);
    partial_.clear();
}

void BlocklistLineReader::read_line(std::string_view line) {
    // Done on the joined line, so a carriage return and line feed that came in different pieces
    // still end one line.
    if (line.ends_with('\r')) line.remove_suffix(1);
    const LineReading reading = read_blocklist_line(line);
    if (reading.verdict == LineVerdict::Skipped) ++skipped_;
    if (reading.verdict != LineVerdict::Range) return;
    ++ranges_;
    on_range_(reading.range);
}

}  // namespace harvel::torrent
