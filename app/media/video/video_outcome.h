#pragma once
// What the video dialog's frame ends in: it stays, it closes, or it closes
// and hands over one video or a playlist's chosen videos; and the one
// video's download made from the dialog's choices.

#include <filesystem>
#include <optional>
#include <variant>

#include "app/adds/video_request.h"
#include "app/media/playlist/playlist_dialog.h"
#include "app/media/video/video_dialog.h"

namespace harvel::app::media {

struct KeepDialog {};
struct CloseDialog {};
using VideoOutcome = std::variant<KeepDialog, CloseDialog, VideoRequest, PlaylistDownload>;

// Music when the dialog knows Music's folder and the choice is sound alone.
model::Category dialog_category(const VideoDialog& dialog);

// The download of the chosen quality into `folder`; none when there is
// no video, no choice or no address to download.
std::optional<VideoRequest> video_download(const VideoDialog& dialog, const std::filesystem::path& folder);

// The downloads, once the target folder is there: the playlist's videos,
// else the one video, else nothing to download (the dialog closes).
VideoOutcome download_outcome(const VideoDialog& dialog);

}  // namespace harvel::app::media
