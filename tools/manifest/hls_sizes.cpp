/*
 * Finds the length of a video that lacks one by fetching a single listed media playlist, then
 * stores it and estimates sizes from it. wants_size is the shared test, so the check, the choice
 * of playlist and the sizing agree on which formats count.
 */
#include "tools/manifest/hls_sizes.h"

#include <algorithm>
#include <cmath>

#include "tools/hls/media_playlist.h"
#include "tools/manifest/playlist_fetch.h"
#include "tools/video/saturating.h"

namespace harvel::tools::manifest {
namespace {

bool wants_size(const VideoFormat& format) {
    return format.is_hls && !format.size && format.tbr && *format.tbr > 0 && std::isfinite(*format.tbr);
}

}  // namespace

bool wants_hls_sizes(const VideoDetails& video) {
    if (video.duration || video.direct) return false;
    return std::ranges::any_of(video.formats,
                               [](const VideoFormat& format) { return wants_size(format) && format.playlist_url; });
}

void size_hls_formats(VideoDetails& video, double seconds) {
    video.duration = seconds;
    for (VideoFormat& format : video.formats) {
        // No playlist address is asked for here, since the length read from one playlist serves
        // the other formats too.
        if (!wants_size(format)) continue;
        format.size = bytes_of_rate(*format.tbr, seconds);
        format.size_is_estimate = true;
    }
}

void fill_hls_sizes(VideoDetails& video, const PageContext& page, const engine::DownloadOptions& options) {
    if (!wants_hls_sizes(video)) return;
    // wants_hls_sizes has just found a format by this same test, so `listed` is never the end.
    const auto listed = std::ranges::find_if(
        video.formats, [](const VideoFormat& format) { return wants_size(format) && format.playlist_url; });
    const auto text = fetch_playlist_blocking(*listed->playlist_url, page, options);
    if (!text) return;
    if (const auto seconds = hls::hls_media_duration(text->text)) size_hls_formats(video, *seconds);
}

}  // namespace harvel::tools::manifest
