#pragma once
// What a rule's match hands the torrent road, and what the road tells back
// once it knows: the application logs each outcome in the feed store. The
// road looks the link up and adds the download on the runtime, never on
// the window thread.

#include <cstdint>
#include <filesystem>
#include <string>

namespace harvel::app::feeds {

struct FeedTorrent {
    std::string link;  // a magnet link or an http(s) address, trimmed
    std::filesystem::path folder;
    bool later = false;  // added without starting
    std::uint64_t rule_id = 0;
    std::string rule;   // the rule's name
    std::string feed;   // the name the feed is shown under
    std::string title;  // the article's

    bool operator==(const FeedTorrent&) const = default;
};

struct FeedTorrentOutcome {
    enum class Kind : std::uint8_t { Added, AlreadyListed, FilesThere, Failed };
    Kind kind = Kind::Failed;
    std::string error;  // for Failed

    bool operator==(const FeedTorrentOutcome&) const = default;
};

// Only what a feed's server may name as a download: a magnet link or an
// http(s) address. A local path or a file: address would make the program
// read a file of the user's that a stranger chose.
bool is_lookup_link(std::string_view link);

// "Added by the RSS rule {rule} from {feed}": the row's first log line.
std::string added_by_rule_text(const FeedTorrent& torrent);

}  // namespace harvel::app::feeds
