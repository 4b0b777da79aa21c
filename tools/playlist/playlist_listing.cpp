/*
 * Starts yt-dlp for a playlist, hands its output to a detached reading thread and gives the caller
 * a handle for polling and cancelling. Handle and thread share the state and the child slot
 * through shared pointers, so either may go first. A failure before the thread runs is returned as
 * an error; a later one shows up in the status.
 */
#include "tools/playlist/playlist_listing.h"

#include <unistd.h>

#include <system_error>
#include <thread>
#include <utility>

#include "logging/logger.h"
#include "tools/playlist/listing_thread.h"
#include "tools/proc/tool_child.h"

namespace harvel::tools {

PlaylistListing::~PlaylistListing() { cancel(); }

ListingStatus PlaylistListing::status() const {
    std::lock_guard lock(state_->mutex);
    return state_->status;
}

std::vector<PlaylistEntry> PlaylistListing::entries_since(std::uint64_t from) const {
    std::lock_guard lock(state_->mutex);
    // A caller that already has 120 entries asks from 120 and gets an empty list until another
    // arrives. The check also keeps the iterator below within the vector.
    if (from >= state_->entries.size()) return {};
    return {state_->entries.begin() + static_cast<std::ptrdiff_t>(from), state_->entries.end()};
}

void PlaylistListing::cancel() {
    // A moved-from listing has null pointers, and its destructor still comes through here.
    if (!state_ || !child_) return;
    // The slot's lock is released inside this call before the state's is taken, so the two are
    // never held together.
    kill_job_child(*child_);
    std::lock_guard lock(state_->mutex);
    state_->status.done = true;
}

std::expected<PlaylistListing, ProcError> list_playlist(
    const std::filesystem::path& ytdlp, std::string_view url, const PageContext& page,
    std::uint64_t start, std::optional<std::uint64_t> end, const ToolSettings& settings,
    const std::filesystem::path& folder) {
    ArgumentList arguments{"--flat-playlist",
                           "--lazy-playlist",
                           "-j",
                           "--playlist-items",
                           playlist_items_range(start, end),
                           "--no-warnings"};
    auto common = ytdlp_common_args(page, url, folder);
    if (!common) return std::unexpected(std::move(common.error()));
    arguments.insert(arguments.end(), common->args.begin(), common->args.end());
    // Until the thread holds it, the cookie file goes with `common` on every return.
    auto command = ytdlp_base_args(ytdlp, arguments, {}, url, settings);
    if (!command) return std::unexpected(std::move(command.error()));
    auto started = spawn_tool(std::move(*command), "yt-dlp");
    if (!started) return std::unexpected(std::move(started.error()));
    // Taken out before the child goes into the slot, so the thread can read without the slot's
    // lock. From here on the descriptor has to be closed by hand: by read_listing_output, or below
    // if no thread starts.
    const int output = started->take_output();
    auto state = std::make_shared<ListingState>();
    auto child = std::make_shared<ChildSlot>();
    child->child.emplace(std::move(*started));
    // `state` and `child` are copied, not moved, because the error path and the returned handle
    // still need them.
    ListingRun run{.state = state,
                   .child = child,
                   .output = output,
                   .first_index = first_listed_index(start),
                   .cookie_file = std::move(common->cookie_file)};
    try {
        std::thread(run_listing, std::move(run)).detach();
    } catch (const std::system_error& failure) {
        // No listing may run without the thread that sets `done`.
        logging::logger("qrv_tools::playlist")
            ->warn("playlist: the reading thread did not start ({})", failure.what());
        // `run` may already have been moved from, so the cleanup uses the local `child` and
        // `output`.
        kill_job_child(*child);
        ::close(output);
        return std::unexpected(ProcError{ProcError::StartFailed{"yt-dlp", failure.what()}});
    }
    return PlaylistListing(std::move(state), std::move(child));
}

}  // namespace harvel::tools
