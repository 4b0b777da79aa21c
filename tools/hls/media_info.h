#pragma once
// A master the program read itself, with its first stream's media list,
// made into the video information the look-up shows, as yt-dlp's answer
// would be: one format per stream with a unique id and an estimated size,
// and the subtitle languages. A master whose quality list would offer two
// different things under one height answers nothing, silently.

#include <compare>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tools/hls/master_playlist.h"
#include "tools/video/video_details.h"

namespace harvel::tools::hls {

// Streams without a picture first, then by short side, frame rate, codec,
// sound codec, bit rate, sound and id, each ascending.
std::strong_ordering compare_streams(const HlsStream& a, const HlsStream& b);

std::vector<SubtitleEntry> hls_subtitles(const std::vector<std::string>& languages);

// `media` is the text of the media list of `master.streams.front()`.
std::optional<VideoDetails> read_hls_media_info(const HlsMaster& master, std::string_view media);

}  // namespace harvel::tools::hls
