#pragma once
// What a looked-up video is called: the file name offered for one of its
// qualities, and the browser's title of the page where yt-dlp could name
// the video only after its file.

#include <optional>
#include <string>
#include <string_view>

#include "ipc/request.h"
#include "tools/video/choices.h"
#include "tools/video/video_details.h"

namespace harvel::app::media {

// The title made a safe file name ("download" when nothing is left), with
// the quality's extension.
std::string suggested_file_name(std::string_view title, const tools::QualityChoice& choice);

// The request's title, without a trailing video or sound extension
// ("Holiday.MP4" is "Holiday"), when the looked-up title is only the file
// name of `address`; none otherwise.
std::optional<std::string> title_from_request(const ipc::IpcRequest& request,
                                              const tools::VideoDetails& video,
                                              std::string_view address);

}  // namespace harvel::app::media
