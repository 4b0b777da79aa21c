/*
 * Builds the video details from a master and the text of one media list. The streams are copied
 * and sorted in ascending order, and ids and formats are both made from that sorted copy, so that
 * one index means the same stream in each. The one duration read from the media list serves all
 * formats. The finished formats are then tested for choices that would be unclear, and a failure
 * at any step drops the whole answer.
 */
#include "tools/hls/media_info.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "tools/hls/media_playlist.h"
#include "tools/video/codec_labels.h"
#include "tools/video/variant_formats.h"

namespace harvel::tools::hls {
namespace {

// A present value after an absent one; two present ones in IEEE total order.
std::strong_ordering compare_present_real(std::optional<double> a, std::optional<double> b) {
    // std::strong_order also gives NaN and the two zeros a fixed place; plain `<` on NaN would
    // break the consistent order that sorting needs.
    if (a && b) return std::strong_order(*a, *b);
    return a.has_value() <=> b.has_value();
}

// The smaller of the sides that are known and not 0, so 1920x1080 and 1080x1920 both give 1080.
// With only one usable side that one counts, and with none the result is 0, which sorts first.
std::uint32_t short_side(const HlsStream& stream) {
    std::uint32_t side = 0;
    for (const auto& length : {stream.width, stream.height})
        if (length && *length != 0 && (side == 0 || *length < side)) side = *length;
    return side;
}

// The suffixes and the prefix can meet an id the master wrote itself ("a"
// twice beside "a-0", "webm" beside "fwebm"); such a master is refused
// rather than offer one id for two streams.
std::optional<std::vector<std::string>> unique_format_ids(const std::vector<HlsStream>& streams) {
    std::vector<std::string> ids = variant_format_ids(streams);
    // The views point into `ids`, which must stay unchanged while the set is in use.
    std::set<std::string_view> seen;
    for (const std::string& id : ids)
        if (!seen.insert(id).second) return std::nullopt;
    return ids;
}

// Neighbours the quality list would offer as one choice must be one thing.
bool alike(const VideoFormat& a, const VideoFormat& b) {
    // Rates up to 31, and absent ones, count as one ordinary class, so 25 and 30 are alike. Above
    // that the rounded rates must match: 59.94 and 60 are alike, 50 and 60 are not.
    const bool fast_a = a.fps && *a.fps > 31;
    const bool fast_b = b.fps && *b.fps > 31;
    const bool same_rate = fast_a == fast_b && (!fast_a || std::round(*a.fps) == std::round(*b.fps));
    return same_rate && a.has_audio == b.has_audio && a.ext == b.ext;
}

// Of one group, those of the largest size must all be alike.
bool unambiguous(const std::vector<const VideoFormat*>& group) {
    std::uint64_t largest = 0;
    // An unknown size counts as 0, so in a group without any sizes all members are compared.
    for (const VideoFormat* format : group) largest = std::max(largest, format->size.value_or(0));
    const VideoFormat* previous = nullptr;
    for (const VideoFormat* format : group) {
        if (format->size.value_or(0) != largest) continue;
        // Comparing neighbours is enough, since being alike carries over: if a matches b and b
        // matches c, then a matches c.
        if (previous && !alike(*previous, *format)) return false;
        previous = format;
    }
    return true;
}

// Runs the test once for each distinct height among the formats that `taking` accepts; those
// without a height are left out.
template <class Taking>
bool unambiguous_by_height(const std::vector<VideoFormat>& formats, Taking taking) {
    std::vector<std::uint32_t> heights;
    for (const VideoFormat& format : formats)
        if (taking(format) && format.height) heights.push_back(*format.height);
    // std::ranges::unique drops only adjacent repeats, so the sort must come first: 720, 1080, 720
    // becomes 720, 720, 1080 and then 720, 1080.
    std::ranges::sort(heights);
    const auto [end, last] = std::ranges::unique(heights);
    heights.erase(end, last);
    for (std::uint32_t height : heights) {
        std::vector<const VideoFormat*> group;
        for (const VideoFormat& format : formats)
            if (taking(format) && format.height == height) group.push_back(&format);
        if (!unambiguous(group)) return false;
    }
    return true;
}

bool is_unambiguous(const std::vector<VideoFormat>& formats) {
    // The second pass does not make the first needless. If a silent 720 format is the largest of
    // its height, the second pass looks at that size alone, and two smaller formats with sound
    // that differ in `ext` show up only in the first.
    if (!unambiguous_by_height(formats, [](const VideoFormat& f) { return f.has_video && f.has_audio; }) ||
        !unambiguous_by_height(formats, [](const VideoFormat& f) { return f.has_video; }))
        return false;
    std::vector<const VideoFormat*> sound;
    for (const VideoFormat& format : formats)
        if (format.has_audio && !format.has_video) sound.push_back(&format);
    return unambiguous(sound);
}

}  // namespace

// The first key that differs decides, and the id settles what is left. The result is equal only
// when all keys tie.
std::strong_ordering compare_streams(const HlsStream& a, const HlsStream& b) {
    if (auto c = a.has_video() <=> b.has_video(); c != 0) return c;
    if (auto c = short_side(a) <=> short_side(b); c != 0) return c;
    if (auto c = compare_present_real(a.fps, b.fps); c != 0) return c;
    if (auto c = codec_family(a.vcodec) <=> codec_family(b.vcodec); c != 0) return c;
    if (auto c = audio_codec_rank(a.acodec) <=> audio_codec_rank(b.acodec); c != 0) return c;
    if (auto c = compare_present_real(a.tbr, b.tbr); c != 0) return c;
    if (auto c = a.has_audio() <=> b.has_audio(); c != 0) return c;
    return a.format_id <=> b.format_id;
}

std::vector<SubtitleEntry> hls_subtitles(const std::vector<std::string>& languages) {
    RawSubMap map;
    // One default entry for each language; the map's key makes a repeated language count once.
    for (const std::string& language : languages) map[language] = {RawSub{}};
    return subtitle_tracks(map);
}

std::optional<VideoDetails> read_hls_media_info(const HlsMaster& master, std::string_view media) {
    const auto duration = hls_media_duration(media);
    if (!duration) return std::nullopt;
    std::vector<HlsStream> streams = master.streams;
    // Stable, so streams that tie on every key keep the master's order and the result is the same
    // on each run.
    std::ranges::stable_sort(streams, [](const HlsStream& a, const HlsStream& b) { return compare_streams(a, b) < 0; });
    auto ids = unique_format_ids(streams);
    if (!ids) return std::nullopt;
    VideoDetails details;
    details.duration = *duration;
    details.title = master.title;
    details.formats = variant_formats(streams, *ids, *duration);
    for (VideoFormat& format : details.formats) format.is_hls = true;
    if (!is_unambiguous(details.formats)) return std::nullopt;
    details.subtitles = hls_subtitles(master.subtitle_langs);
    return details;
}

}  // namespace harvel::tools::hls
