#pragma once
// A quality picked in the browser's panel as the video download the App
// adds: the page's title or the browser's, the quality's file name, the
// Music folder for sound alone (when Music is there), the subtitles the
// user last chose as this video meets them, and the look-up's information
// for the job to reuse.

#include <filesystem>
#include <optional>

#include "app/adds/video_request.h"
#include "app/media/lookups/video_lookups.h"
#include "model/records/subs.h"

namespace harvel::app::media {

// None when the page is not an http or https address.
std::optional<VideoRequest> video_download_from_pick(const PickedVideo& picked, const std::filesystem::path& video_folder,
                                                     const std::optional<std::filesystem::path>& music_folder,
                                                     bool start, const model::Subs& remembered_subs);

}  // namespace harvel::app::media
