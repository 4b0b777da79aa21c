#pragma once
// The advice given wherever a looked-up video is shown whose look-up said
// yt-dlp had no JavaScript runtime to solve the site's challenges with: a
// sentence, a link text and the guide page on installing one.

#include <optional>
#include <string_view>

#include "ipc/answers/answers.h"
#include "tools/video/video_details.h"

namespace harvel::app::media {

inline constexpr std::string_view js_runtime_topic = "video.md#javascript-runtime";

// None unless the look-up marked the video. The guide's address is found
// for the interface's language, which looks for the shipped pages on disk:
// not for the window thread.
std::optional<ipc::VideoNotice> js_runtime_notice(const tools::VideoDetails& video);

}  // namespace harvel::app::media
