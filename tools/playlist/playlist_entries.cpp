/*
 * Checks and cleans the raw fields of one listing line and builds the item range that asks yt-dlp
 * for those lines. read_listing_line settles the address first, because the title may fall back to
 * it, and the title before the availability, which is judged partly by the title. No state is kept
 * between lines.
 */
#include "tools/playlist/playlist_entries.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "i18n/text_pieces.h"
#include "tools/video/info_records.h"

namespace harvel::tools {
namespace {

constexpr std::array<std::string_view, 3> unavailable_titles{"[Private video]", "[Deleted video]",
                                                             "[Unavailable video]"};
constexpr std::array<std::string_view, 4> unavailable_classes{"private", "needs_auth",
                                                              "premium_only", "subscriber_only"};

// Falls back from the trimmed title to the id and then to the address, so a title of blanks counts
// as missing.
std::string listing_entry_title(const RawEntry& raw, const std::string& address) {
    if (raw.title) {
        const std::string_view trimmed = i18n::trim_unicode_space(*raw.title);
        if (!trimmed.empty()) return std::string(trimmed);
    }
    if (raw.id) return *raw.id;
    return address;
}

// Either sign is enough: a placeholder title, compared whole after trimming, or one of the listed
// availability values. An absent availability says nothing against the entry.
bool is_unavailable_entry(const std::string& title,
                          const std::optional<std::string>& availability) {
    if (std::ranges::find(unavailable_titles, title) != unavailable_titles.end()) return true;
    return availability &&
           std::ranges::find(unavailable_classes, *availability) != unavailable_classes.end();
}

std::optional<double> listing_entry_duration(std::optional<double> duration) {
    // An unusable duration becomes absent and the entry itself is kept.
    if (!duration || !std::isfinite(*duration) || *duration < 0) return std::nullopt;
    return *duration == 0 ? 0.0 : *duration;  // -0 reads 0
}

}  // namespace

std::optional<ListedLine> read_listing_line(std::string_view line) {
    auto raw = read_raw_entry(line);
    if (!raw) return std::nullopt;
    // The page's address wins whenever it is present; if its scheme is then refused, the entry's
    // own address is not tried.
    const std::optional<std::string>& chosen = raw->webpage_url ? raw->webpage_url : raw->url;
    if (!chosen || !(chosen->starts_with("http://") || chosen->starts_with("https://")))
        return std::nullopt;
    ListedLine listed;
    listed.entry.url = *chosen;
    listed.entry.title = listing_entry_title(*raw, listed.entry.url);
    listed.entry.unavailable = is_unavailable_entry(listed.entry.title, raw->availability);
    listed.entry.duration = listing_entry_duration(raw->duration);
    listed.playlist_index = raw->playlist_index;
    listed.playlist_count = raw->playlist_count;
    listed.playlist_title = std::move(raw->playlist_title);
    return listed;
}

std::uint64_t first_listed_index(std::uint64_t start) { return std::max<std::uint64_t>(start, 1); }

std::string playlist_items_range(std::uint64_t start, std::optional<std::uint64_t> end) {
    const std::uint64_t first = first_listed_index(start);
    if (!end) return std::to_string(first) + ":";
    // A start of 0 with an end of 0 gives "1:1", and a start of 51 with an end of 20 gives
    // "51:51".
    return std::to_string(first) + ":" + std::to_string(std::max(*end, first));
}

}  // namespace harvel::tools
