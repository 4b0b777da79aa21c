/*
 * Scales byte positions to map columns, giving one result per segment when the size is usable.
 */
#include "ui/progress/details/segment_columns.h"

#include <algorithm>
#include <cmath>

namespace harvel::ui::progress {

std::vector<SegmentPaint> segment_columns(std::span<const ShownSegment> segments, std::optional<std::uint64_t> size) {
    std::vector<SegmentPaint> painted;
    if (!size || *size == 0) return painted;
    const double whole = static_cast<double>(*size);
    for (const ShownSegment& segment : segments) {
        const double start = static_cast<double>(segment.start);
        const int s = static_cast<int>(std::lround(std::min(start / whole, 1.0) * map_columns));
        const double end = std::min(start + segment.done, whole);
        // For size 1000, start 500 and 250 done, `s` is 256 and `e` is 382: the marker sits at 256
        // and the run covers 257 to 382. With nothing done `e` is 255, so no run.
        const int e = std::min(static_cast<int>(std::lround(end / whole * map_columns)) - 1, map_columns - 1);
        SegmentPaint paint{.done_from = std::nullopt, .done_to = 0, .marker = std::min(s, map_columns - 1)};
        if (s < e) {
            paint.done_from = s + 1;
            paint.done_to = e;
        }
        painted.push_back(paint);
    }
    return painted;
}

}  // namespace harvel::ui::progress
