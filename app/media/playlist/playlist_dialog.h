#pragma once
// The playlist page's state: the videos yt-dlp lists for a playlist
// address, copied in as they arrive, which of them are chosen, one quality
// for all, and what the page hands on when the download goes ahead. Long
// playlists without a known length are listed 50 at a time. Window thread
// only; the listing runs on a thread of its own and is only polled here.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <expected>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/url.h"
#include "ipc/request.h"
#include "model/categories/category.h"
#include "model/video/video_rows.h"
#include "tools/playlist/playlist_listing.h"
#include "tools/proc/proc_error.h"
#include "tools/video/selectors.h"

namespace harvel::app::media {

inline constexpr std::uint64_t playlist_batch = 50;
inline constexpr std::size_t many_videos = 500;  // more asks first

struct PlaylistVideo {
    engine::Url address;
    std::string title;
};

// One download row per video, all in `folder`.
struct PlaylistDownload {
    ipc::IpcRequest context;
    std::vector<PlaylistVideo> videos;
    std::string selector;
    std::filesystem::path folder;  // the chosen folder and the playlist's name
    model::Category category;
    std::string extension;
    bool start_now = false;
};

enum class PlaylistAction { start_now, later };

struct PlaylistQuestion {
    std::string text;
    std::string title;
    PlaylistAction action;
};

// A listing being started on a thread of its own: starting yt-dlp writes
// its cookie file and forks, which the window thread never waits for.
struct PlaylistStart {
    std::mutex mutex;
    std::optional<std::expected<tools::PlaylistListing, tools::ProcError>> answer;
    bool abandoned = false;  // stopped before it ran: the listing is dropped at once
};

// The third button's offer, when it is there.
enum class PlaylistOffer { stop, load_more, list_rest };

struct PlaylistDialog {
    std::optional<std::uint64_t> expected_count;
    std::filesystem::path program;
    std::string address;
    tools::PageContext page_context;
    std::string title;
    std::vector<tools::PlaylistEntry> entries;
    // One per entry, as the videos table draws them: `checked` is the
    // entry's chosen flag, `unavailable` its restricted one.
    std::vector<model::video::PlaylistEntry> rows;
    std::optional<std::string> message;
    std::optional<PlaylistQuestion> confirmation;
    std::string extension = "mp4";
    std::shared_ptr<tools::PlaylistListing> listing;
    std::shared_ptr<PlaylistStart> starting;
    std::uint64_t taken = 0;
    std::size_t chosen_count = 0;
    std::size_t preset = 3;
    bool batch_mode = false;
    bool more = false;
    bool limit_reached = false;
    bool audio_only = false;

    // Starts the first listing at index 1.
    static PlaylistDialog open(std::filesystem::path program, std::string address, tools::PageContext context,
                               std::optional<std::uint64_t> expected, std::string title);
    // The page that the "show" requests display: six videos, one of them
    // private, no listing; `preset` ("+12", "7") picks the quality, else 3.
    static PlaylistDialog example(std::optional<std::string_view> preset);

    // From `first` (at least 1): 50 videos in batch mode, else to the end.
    // The listing runs from a later frame on; a failure to start it comes
    // to the note line then.
    void start_listing(std::uint64_t first);
    // A listing is being started or runs.
    bool running() const { return listing || starting; }
    // Copies the entries listed since the last frame; true while the
    // listing runs (the page then wants a frame 250 ms later).
    bool poll();
    // "Stop listing".
    void stop_listing();
    // "Load more" and "List the rest": on from the last entry's index.
    void list_further();
    std::optional<PlaylistOffer> offer() const;

    void select_all();
    void select_none();
    // A chosen flag flipped by the table: the count follows it.
    void recount();
    // A debug build checks that the count equals the set flags.
    void check_count() const;

    // A pick in the quality list (`full`: ffmpeg was found).
    void pick_preset(std::size_t index, bool full);
    std::optional<tools::AudioConversion> audio_choice() const;

    // True when more than 500 are chosen: the question waits for an answer.
    bool confirm_many(PlaylistAction action);
    PlaylistDownload outcome(const std::filesystem::path& folder, bool ffmpeg, const ipc::IpcRequest& context,
                             model::Category category, bool start_now) const;

private:
    void take_started();
    void append(std::vector<tools::PlaylistEntry> fresh);
    void finish(const tools::ListingStatus& status, std::uint64_t delivered);
};

// The page's texts, as drawn.
std::string playlist_status_text(const PlaylistDialog& page);
// The note line, and whether it is an error (else muted); none: no note.
struct PlaylistNote {
    std::string text;
    bool error = false;
};
std::optional<PlaylistNote> playlist_note(const PlaylistDialog& page);
std::string playlist_chosen_text(const PlaylistDialog& page);
// In English: the button translates it.
std::string_view playlist_offer_caption_english(PlaylistOffer offer);

}  // namespace harvel::app::media
