#pragma once
// yt-dlp gives an HLS format's bit rate (the master's BANDWIDTH) but, for a
// bare playlist, neither its size nor the video's length. The length is
// then read from the media playlist of one HLS format, and every HLS format
// with a bit rate and no size is sized as rate × length, an estimate; the
// converted sound's estimates follow the length too. A list that does not
// read, is live or protected leaves the video as it was.

#include "engine/download.h"
#include "tools/proc/page_cookies.h"
#include "tools/video/video_details.h"

namespace harvel::tools::manifest {

// True when the video gives no length and has an HLS format to size.
bool wants_hls_sizes(const VideoDetails& video);

// Blocks (one playlist read, at most `playlist_limit`); from a thread of
// no runtime.
void fill_hls_sizes(VideoDetails& video, const PageContext& page, const engine::DownloadOptions& options);

// The sizing itself, once the length is known.
void size_hls_formats(VideoDetails& video, double seconds);

}  // namespace harvel::tools::manifest
