#pragma once
// The three orders in which a video's formats are offered: sound formats
// best first, quality groups best first, and formats without a height by
// bit rate. Less means "sorts first"; every list is sorted stably, so
// formats level on every key keep the order of the info JSON.

#include <compare>
#include <cstdint>
#include <optional>
#include <string>

#include "tools/video/video_details.h"

namespace harvel::tools {

// The formats of one height, frame rate, codec and range; the best of them
// is the one a quality choice downloads.
struct VideoGroup {
    std::uint32_t height = 0;
    std::optional<std::uint32_t> fps;  // rounded, never 0
    std::optional<std::string> codec;  // codec_label of the format's vcodec
    std::optional<std::string> range;  // "HDR", "Dolby Vision", or "SDR" beside an HDR group
    const VideoFormat* format = nullptr;
};

// Reals in IEEE 754 total order, an absent value taken as `absent`.
std::strong_ordering compare_real(std::optional<double> a, std::optional<double> b, double absent);

std::strong_ordering compare_formats(const VideoFormat& a, const VideoFormat& b, bool can_merge);
std::strong_ordering compare_choices(const VideoGroup& a, const VideoGroup& b);
std::strong_ordering compare_by_tbr(const VideoFormat& a, const VideoFormat& b);

}  // namespace harvel::tools
