#pragma once
// What the video dialog's page shows, read from its state without a
// display: the tool offered for install, which status line stands, the
// Subtitles entries and whether the subtitle and chapter boxes can be
// changed, with the hover text that says why not; and an install started
// on the runtime.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <asio/any_io_executor.hpp>

#include "app/media/video/video_dialog.h"
#include "app/wake/wake.h"

namespace harvel::app::media {

struct ToolOffer {
    VideoTool tool = VideoTool::none;
    std::string_view text;     // English
    std::string_view caption;  // the button's, English
};

// yt-dlp first, then ffmpeg; none while the tools are not known yet.
std::optional<ToolOffer> tool_offer(const VideoDialog& dialog);

enum class VideoStatus { none, installing, looking_up, playlist, runtime_note, ffmpeg_offer, title, offer };
VideoStatus video_status(const VideoDialog& dialog);
// "Downloading and verifying yt-dlp..." and ffmpeg's, English.
std::string_view install_status_text(VideoTool tool);

// The entries of the Subtitles box, translated.
std::vector<std::string> subtitle_entries(const VideoDialog& dialog);
bool subtitles_enabled(const VideoDialog& dialog);
// The entry the box shows: the chosen one, the first while disabled.
std::size_t shown_subtitle(const VideoDialog& dialog);

struct BoxState {
    bool enabled = false;
    std::optional<std::string_view> tip;  // English
};
// "Put them into the video".
BoxState embed_subs_box(const VideoDialog& dialog);
// "Embed chapters".
BoxState chapters_box(const VideoDialog& dialog);
// The chosen quality keeps the site's sound as FLAC.
bool shows_flac_note(const VideoDialog& dialog);

// The install of the offered tool, when the tools folder is known; the
// message line is cleared.
bool start_tool_install(VideoDialog& dialog, VideoTool tool, const asio::any_io_executor& runtime,
                        const WakeFunction& wake);

// The Helpers window that the dialog opened has closed: the tools are
// found again and the found video's choices follow them.
void helpers_window_closed(VideoDialog& dialog);

}  // namespace harvel::app::media
