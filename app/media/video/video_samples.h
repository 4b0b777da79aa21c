#pragma once
// The video dialog filled with built-in samples for the "show" requests:
// a talk with eight formats and subtitles, one whose qualities were listed
// without a JavaScript runtime, and a playlist page. None starts a look-up.

#include <optional>
#include <string_view>

#include "app/media/video/video_dialog.h"

namespace harvel::app::media {

enum class VideoSample { page, subs, adaptive, playlist, helpers };

// The talk, with `choice` (a label, case ignored) chosen when given.
void show_sample_video(VideoDialog& dialog, std::optional<std::string_view> choice);
void show_sample_adaptive(VideoDialog& dialog, bool without_runtime);
void show_sample_playlist(VideoDialog& dialog, std::optional<std::string_view> preset);

// The dialog opened (a closed one with nothing in it) and filled.
void open_video_sample(VideoDialog& dialog, VideoSample sample, std::optional<std::string_view> argument);

}  // namespace harvel::app::media
