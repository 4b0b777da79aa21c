/*
 * Turns a bar's length and scroll state into the places of its parts, and a position back into the
 * part there. It keeps no state, so the same inputs give the same layout for painting and for hit
 * tests. With length 134, content 400, visible 100 and offset 100, the track is 100, the thumb 25
 * and its start 17 + 75 * 100 / 300 = 42.
 */
#include "ui/scroll/bar/bar_geometry.h"

#include <algorithm>
#include <cmath>

namespace harvel::ui::scroll {

BarGeometry bar_geometry(float length, float content, float visible, float offset) {
    BarGeometry bar{.length = length,
                    .track = std::max(length - 2 * arrow_zone, 0.0f),
                    .max_offset = std::max(content - visible, 0.0f),
                    .thumb = 0,
                    .thumb_start = arrow_zone};
    // The lower bound is cut to the track because clamp needs its low end not above its high end.
    // Empty content gets a thumb that fills the track.
    bar.thumb = content > 0 ? std::clamp(std::round(visible * bar.track / content), std::min(bar.track, least_thumb),
                                         bar.track)
                            : bar.track;
    if (bar.max_offset > 0) {
        bar.thumb_start = arrow_zone + std::round((bar.track - bar.thumb) * offset / bar.max_offset);
    }
    return bar;
}

BarPart bar_part_at(const BarGeometry& bar, float position) {
    // The arrow zones are tested before the thumb and track, and the first wins where a very short
    // bar makes the two overlap.
    if (position < arrow_zone) return BarPart::first_arrow;
    if (position >= bar.length - arrow_zone) return BarPart::second_arrow;
    if (position < bar.thumb_start) return BarPart::track_before;
    if (position >= bar.thumb_start + bar.thumb) return BarPart::track_after;
    return BarPart::thumb;
}

float clamp_offset(float offset, float content, float visible) {
    // A NaN offset (a drag over no range) starts again at 0.
    if (std::isnan(offset)) return 0;
    return std::clamp(offset, 0.0f, std::max(content - visible, 0.0f));
}

}  // namespace harvel::ui::scroll
