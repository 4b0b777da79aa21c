/*
 * Gives the streams of a playlist distinct names and then turns them into format records. The ids
 * are made first and paired with the streams by position, so both calls need the same list in the
 * same order.
 */
#include "tools/video/variant_formats.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <string_view>

#include "tools/video/saturating.h"

namespace harvel::tools {
namespace {

// "best", "worst" and the like are refused by is_plain_format_id; these
// are the names yt-dlp takes for an extension filter.
constexpr std::array<std::string_view, 17> extension_words{
    "avi", "flv", "mkv", "mov", "mp4", "webm", "3gp", "aiff", "alac",
    "flac", "m4a", "mka", "mp3", "ogg", "opus", "wav", "mhtml"};

std::string unambiguous(std::string id) {
    // "mp4" is let through although it is in the list; "webm", for one, becomes "fwebm".
    if (id == "mp4") return id;
    if (std::ranges::find(extension_words, id) != extension_words.end()) return "f" + id;
    return id;
}

}  // namespace

std::vector<std::string> variant_format_ids(const std::vector<hls::HlsStream>& streams) {
    // Counting in a pass of its own lets the first stream of a shared label be numbered too:
    // "720", "720", "1080" become "720-0", "720-1", "1080".
    std::map<std::string, std::size_t> counts;
    for (const auto& stream : streams) ++counts[stream.format_id];
    std::map<std::string, std::size_t> next;
    std::vector<std::string> ids;
    ids.reserve(streams.size());
    for (const auto& stream : streams) {
        std::string id = stream.format_id;
        if (counts[id] > 1) id += "-" + std::to_string(next[stream.format_id]++);
        // Checked after numbering, so two streams labelled "webm" become "webm-0" and "webm-1" and
        // need no "f".
        ids.push_back(unambiguous(std::move(id)));
    }
    return ids;
}

std::vector<VideoFormat> variant_formats(const std::vector<hls::HlsStream>& streams,
                                         const std::vector<std::string>& ids, double duration) {
    std::vector<VideoFormat> formats;
    // The shorter list decides, so a mismatch drops the surplus instead of reading past an end.
    const std::size_t count = std::min(streams.size(), ids.size());
    formats.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        const hls::HlsStream& stream = streams[i];
        VideoFormat& f = formats.emplace_back();
        f.format_id = ids[i];
        f.ext = "mp4";
        // 2000 kbit/s over 60 s gives 15,000,000 bytes. A missing, zero or non-finite rate leaves
        // the size absent, which is not the same as a size of 0.
        if (stream.tbr && *stream.tbr > 0 && std::isfinite(*stream.tbr)) f.size = bytes_of_rate(*stream.tbr, duration);
        f.tbr = stream.tbr;
        f.fps = stream.fps;
        f.vcodec = stream.vcodec;
        f.acodec = stream.acodec;
        f.height = stream.height;
        f.has_video = stream.has_video();
        f.has_audio = stream.has_audio();
        f.size_is_estimate = true;
    }
    return formats;
}

}  // namespace harvel::tools
