#pragma once
// The reading thread of one playlist listing: yt-dlp's output read line by
// line into the listing's state, yt-dlp killed at the entry cap, its exit
// awaited every 100 ms (so a cancel always finds the slot free), a failed
// exit recorded as the listing's error, `done` set, the cookie file
// deleted. Only this thread and a cancel touch the slot and the state, one
// lock at a time.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "tools/playlist/playlist_listing.h"
#include "tools/proc/page_cookies.h"

namespace harvel::tools {

inline constexpr std::size_t listing_read_buffer = 8192;
inline constexpr std::size_t longest_listing_line = 262'144;  // bytes, the line feed included
inline constexpr std::chrono::milliseconds listing_exit_poll{100};

// Lines of a pipe of at most longest_listing_line bytes; a longer one is
// read to its end and thrown away.
class ListingLines {
public:
    enum class Got : std::uint8_t { Line, TooLong, End };
    explicit ListingLines(int fd) : fd_(fd) {}
    // The next line, its line feed kept; a last line without one counts.
    Got next(std::string& line);

private:
    bool refill();
    int fd_;
    char buffer_[listing_read_buffer]{};
    std::size_t at_ = 0;
    std::size_t filled_ = 0;
};

// Reads `fd` into `state` until the output ends, `done` is found or the
// cap is reached; entries without "playlist_index" are numbered on from
// `first_index` or the last index given. Closes `fd`.
void read_listing_output(int fd, ListingState& state, std::uint64_t first_index);

struct ListingRun {
    std::shared_ptr<ListingState> state;
    std::shared_ptr<ChildSlot> child;
    int output = -1;
    std::uint64_t first_index = 1;
    std::optional<CookieFile> cookie_file;
};

// The thread's whole body.
void run_listing(ListingRun run);

}  // namespace harvel::tools
