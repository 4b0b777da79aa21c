#pragma once
// The streams of an HLS master playlist the program reads itself, made
// format records like those yt-dlp reports, so that the choices treat
// them alike.

#include <string>
#include <vector>

#include "tools/hls/master_playlist.h"
#include "tools/video/video_details.h"

namespace harvel::tools {

// One id per stream, in order: a label shared by several streams is
// numbered "{label}-{n}" from 0, and an id that yt-dlp would read as an
// extension gets an "f" before it ("mp4" alone stays).
std::vector<std::string> variant_format_ids(const std::vector<hls::HlsStream>& streams);

// `ids` as variant_format_ids gave them; `duration` in seconds, the sum
// of the media playlist's segments. Sizes are estimated from the bit rate.
std::vector<VideoFormat> variant_formats(const std::vector<hls::HlsStream>& streams,
                                         const std::vector<std::string>& ids, double duration);

}  // namespace harvel::tools
