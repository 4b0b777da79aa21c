/*
 * Turns the raw bytes of yt-dlp's output into entries in the shared state, then sees the process
 * to its exit. Bytes pass from the pipe through ListingLines, read_listing_line and
 * add_listed_entry, which decides under the state's lock whether reading goes on. Publishing comes
 * last, because a caller that sees `done` takes the listing as final. A cancel may come at any
 * step: it empties the slot, which ends the waiting, and sets `done`, which refuses further
 * entries.
 */
#include "tools/playlist/listing_thread.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>
#include <thread>

#include "i18n/text_pieces.h"

namespace harvel::tools {
namespace {

// False when the state says to stop reading (done or capped).
bool add_listed_entry(ListingState& state, ListedLine listed) {
    std::lock_guard lock(state.mutex);
    ListingStatus& status = state.status;
    if (status.done) return false;
    // Checked before the append, so exactly 20,000 entries are kept and `capped` is set only when
    // one more arrives. A playlist of just that size ends as a normal listing.
    if (state.entries.size() >= most_listed_entries) {
        status.capped = true;
        return false;
    }
    if (!status.total) status.total = listed.playlist_count;
    if (!status.title && listed.playlist_title &&
        !i18n::trim_unicode_space(*listed.playlist_title).empty()) {
        status.title = std::move(listed.playlist_title);
    }
    state.entries.push_back(std::move(listed.entry));
    status.listed = state.entries.size();
    return true;
}

bool listing_capped(ListingState& state) {
    std::lock_guard lock(state.mutex);
    return state.status.capped;
}

// The killed child stays in the slot, unlike after a cancel, so that wait_for_listing_child can
// still collect its exit.
void kill_capped_child(ChildSlot& slot) {
    std::lock_guard lock(slot.mutex);
    if (slot.child) slot.child->kill();
}

// None when a cancel took the child, or yt-dlp ended well.
std::optional<std::string> wait_for_listing_child(ChildSlot& slot) {
    for (;;) {
        std::optional<ToolChild> ended;
        std::optional<int> code;
        {
            std::lock_guard lock(slot.mutex);
            if (!slot.child) return std::nullopt;
            // A wait of zero only asks whether the process has ended. The sleep between two
            // questions comes after the lock is released, or a cancel would have to wait for it.
            code = slot.child->wait_for_exit(std::chrono::milliseconds(0));
            if (code) {
                ended = std::move(slot.child);
                // Moving from an optional leaves it engaged, so without the reset a cancel would
                // still find a child here.
                slot.child.reset();
            }
        }
        if (!code) {
            std::this_thread::sleep_for(listing_exit_poll);
            continue;
        }
        if (*code == 0) return std::nullopt;
        return ended->collect_error_lines().text();
    }
}

}  // namespace

bool ListingLines::refill() {
    for (;;) {
        const ssize_t got = ::read(fd_, buffer_, sizeof buffer_);
        if (got < 0 && errno == EINTR) continue;
        // Zero is the end of the output; a read error other than an interruption ends the reading
        // in the same way.
        if (got <= 0) return false;
        at_ = 0;
        filled_ = static_cast<std::size_t>(got);
        return true;
    }
}

ListingLines::Got ListingLines::next(std::string& line) {
    line.clear();
    bool too_long = false;
    for (;;) {
        // Bytes left over from the last call are used up first, since one read may bring several
        // lines.
        if (at_ == filled_ && !refill()) {
            if (too_long) return Got::TooLong;
            return line.empty() ? Got::End : Got::Line;
        }
        // The room left keeps `line` within the limit: with 262,000 bytes gathered, at most 144
        // more are looked at. Once the line is too long nothing is stored, so the whole buffer may
        // be searched for its end.
        const std::size_t room =
            too_long ? filled_ - at_ : std::min(filled_ - at_, longest_listing_line - line.size());
        const char* start = buffer_ + at_;
        const char* feed = static_cast<const char*>(std::memchr(start, '\n', room));
        const std::size_t taken = feed ? static_cast<std::size_t>(feed - start) + 1 : room;
        if (!too_long) line.append(start, taken);
        at_ += taken;
        if (feed) return too_long ? Got::TooLong : Got::Line;
        // The limit was reached without a line feed. A line whose feed is byte 262,144 has already
        // been returned above.
        if (!too_long && line.size() == longest_listing_line) {
            too_long = true;
            line.clear();
        }
    }
}

void read_listing_output(int fd, ListingState& state, std::uint64_t first_index) {
    ListingLines lines(fd);
    std::string line;
    std::uint64_t counter = first_index;
    for (;;) {
        const ListingLines::Got got = lines.next(line);
        if (got == ListingLines::Got::End) break;
        if (got == ListingLines::Got::TooLong) continue;
        auto listed = read_listing_line(line);
        if (!listed) continue;
        // With a first index of 51, two entries without an index become 51 and 52; one that gives
        // 60 is 60, and the next without one is 61. Lines skipped above take no number.
        if (listed->playlist_index) counter = *listed->playlist_index;
        listed->entry.index = counter;
        if (!add_listed_entry(state, std::move(*listed))) break;
        // At the largest value the counter stays put instead of wrapping to 0.
        if (counter < std::numeric_limits<std::uint64_t>::max()) ++counter;
    }
    ::close(fd);
}

void run_listing(ListingRun run) {
    read_listing_output(run.output, *run.state, run.first_index);
    if (listing_capped(*run.state)) kill_capped_child(*run.child);
    std::optional<std::string> failure = wait_for_listing_child(*run.child);
    {
        std::lock_guard lock(run.child->mutex);
        run.child->child.reset();
    }
    {
        std::lock_guard lock(run.state->mutex);
        // A child killed at the cap may end with a failure code, which must not show as an error.
        // Error and `done` are set under one lock, so a poll that sees `done` sees the error too.
        if (!run.state->status.capped) run.state->status.error = std::move(failure);
        run.state->status.done = true;
    }
    // Kept until the child has ended or a cancel has taken it, as yt-dlp may use the file while it
    // runs.
    run.cookie_file.reset();
}

}  // namespace harvel::tools
