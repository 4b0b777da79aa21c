/*
 * Defines sort orders in which "less" means "comes first". Keys are compared in turn and the first
 * difference decides, so moving a line changes the ranking.
 */
#include "tools/video/orderings.h"

#include "tools/video/codec_labels.h"

namespace harvel::tools {

std::strong_ordering compare_real(std::optional<double> a, std::optional<double> b, double absent) {
    // strong_order gives even a NaN a fixed place, which a plain <=> on doubles does not.
    return std::strong_order(a.value_or(absent), b.value_or(absent));
}

std::strong_ordering compare_formats(const VideoFormat& a, const VideoFormat& b, bool can_merge) {
    // Each key puts the greater first, so b is compared with a.
    if (!can_merge) {
        // When formats cannot be merged, those that are not HLS come first whatever their quality;
        // otherwise HLS only breaks a late tie.
        if (auto c = a.is_hls <=> b.is_hls; c != 0) return c;
    }
    if (auto c = compare_real(b.preference, a.preference, 0); c != 0) return c;
    // An absent value counts as -1 here, so it ranks behind a stated 0.
    if (auto c = compare_real(b.language_preference, a.language_preference, -1); c != 0) return c;
    if (auto c = compare_real(b.quality, a.quality, -1); c != 0) return c;
    if (auto c = compare_real(b.audio_channels, a.audio_channels, 0); c != 0) return c;
    if (auto c = audio_codec_rank(b.acodec) <=> audio_codec_rank(a.acodec); c != 0) return c;
    if (auto c = b.size.value_or(0) <=> a.size.value_or(0); c != 0) return c;
    if (auto c = compare_real(b.tbr, a.tbr, 0); c != 0) return c;
    if (auto c = a.is_hls <=> b.is_hls; c != 0) return c;
    return b.format_id <=> a.format_id;
}

std::strong_ordering compare_choices(const VideoGroup& a, const VideoGroup& b) {
    if (auto c = b.height <=> a.height; c != 0) return c;
    // A frame rate before none; optional's order puts none lowest.
    if (auto c = b.fps <=> a.fps; c != 0) return c;
    // Both groups must have a format by now, as the pointers are followed unchecked.
    const VideoFormat& fa = *a.format;
    const VideoFormat& fb = *b.format;
    if (auto c = dynamic_range_rank(fb.dynamic_range) <=> dynamic_range_rank(fa.dynamic_range); c != 0) return c;
    if (auto c = codec_family(fb.vcodec) <=> codec_family(fa.vcodec); c != 0) return c;
    if (auto c = fb.size.value_or(0) <=> fa.size.value_or(0); c != 0) return c;
    // The smaller id goes first here, unlike in compare_formats.
    return fa.format_id <=> fb.format_id;
}

std::strong_ordering compare_by_tbr(const VideoFormat& a, const VideoFormat& b) {
    // Different formats with the same rate compare equal; no id breaks the tie.
    return compare_real(b.tbr, a.tbr, 0);
}

}  // namespace harvel::tools
