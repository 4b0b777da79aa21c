#pragma once
// One line of yt-dlp's flat playlist listing made an entry: its address
// (the page's, else the entry's own; http or https only), the title shown
// for it, its duration and whether it can be had at all. Pure.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace harvel::tools {

struct PlaylistEntry {
    std::uint64_t index = 0;         // the position in the playlist
    std::string title;               // never absent
    std::string url;                 // "http://" or "https://"
    std::optional<double> duration;  // finite, not negative
    bool unavailable = false;        // private, deleted, or needs a sign-in or a payment
    bool operator==(const PlaylistEntry&) const = default;
};

struct ListedLine {
    PlaylistEntry entry;  // its index not yet given
    std::optional<std::uint64_t> playlist_index;
    std::optional<std::uint64_t> playlist_count;
    std::optional<std::string> playlist_title;
};

// None for a line that is no entry, or whose address is missing or of
// another scheme.
std::optional<ListedLine> read_listing_line(std::string_view line);

// yt-dlp's "--playlist-items" for a start (0 read as 1) and an optional end
// (raised to the start): "51:100", or "51:" to the end.
std::string playlist_items_range(std::uint64_t start, std::optional<std::uint64_t> end);

// The start as the range reads it.
std::uint64_t first_listed_index(std::uint64_t start);

}  // namespace harvel::tools
