#pragma once
// A playlist's entries listed by yt-dlp without downloading anything, handed
// to the caller while yt-dlp still finds them: yt-dlp runs in flat-list
// mode with one JSON line per entry, a reading thread of the listing's own
// adds each entry to the shared state, and the caller polls `status` and
// `entries_since`. Every listing ends with `done`: finished, failed,
// stopped at 20,000 entries, or cancelled.

#include <cstdint>
#include <expected>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tools/playlist/playlist_entries.h"
#include "tools/proc/child_slot.h"
#include "tools/proc/page_cookies.h"
#include "tools/proc/proc_error.h"
#include "tools/proc/tool_commands.h"

namespace harvel::tools {

inline constexpr std::size_t most_listed_entries = 20'000;

struct ListingStatus {
    std::optional<std::uint64_t> total;  // the first "playlist_count" given
    std::optional<std::string> title;    // the first non-blank "playlist_title"
    std::optional<std::string> error;    // yt-dlp's failure, once it has ended
    std::uint64_t listed = 0;
    bool done = false;    // never cleared
    bool capped = false;  // stopped at most_listed_entries; never an error then
    bool operator==(const ListingStatus&) const = default;
};

// Under its own lock, never held with the child slot's. Entries are only
// appended, and only while `done` is not set.
struct ListingState {
    std::mutex mutex;
    ListingStatus status;
    std::vector<PlaylistEntry> entries;
};

class PlaylistListing {
public:
    PlaylistListing(std::shared_ptr<ListingState> state, std::shared_ptr<ChildSlot> child)
        : state_(std::move(state)), child_(std::move(child)) {}
    PlaylistListing(PlaylistListing&&) noexcept = default;
    PlaylistListing& operator=(PlaylistListing&&) = delete;
    PlaylistListing(const PlaylistListing&) = delete;
    PlaylistListing& operator=(const PlaylistListing&) = delete;
    // Cancels; the reading thread ends by itself.
    ~PlaylistListing();

    ListingStatus status() const;
    // Copies of the entries from `from` (counted from 0) on.
    std::vector<PlaylistEntry> entries_since(std::uint64_t from) const;
    // Kills yt-dlp and sets `done`; no entry is added afterwards. Harmless
    // when repeated or after the end.
    void cancel();

private:
    std::shared_ptr<ListingState> state_;
    std::shared_ptr<ChildSlot> child_;
};

// Returns once yt-dlp runs and its reading thread has started. `start` 0
// is read as 1; `end` below `start` as `start`. `folder` holds the run's
// cookie file until the listing has ended.
std::expected<PlaylistListing, ProcError> list_playlist(
    const std::filesystem::path& ytdlp, std::string_view url, const PageContext& page,
    std::uint64_t start, std::optional<std::uint64_t> end, const ToolSettings& settings,
    const std::filesystem::path& folder);

}  // namespace harvel::tools
