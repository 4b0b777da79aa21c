#pragma once
// Where the segment map paints: each shown segment (start, shown done) as
// the 511 columns of the map, runs of done columns and the column of its
// start marker, in the order the segments came. Pure, tested without a
// display.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace harvel::ui::progress {

inline constexpr int map_columns = 511;

struct ShownSegment {
    std::uint64_t start = 0;
    double done = 0;  // bytes, as the glide shows them
};

struct SegmentPaint {
    std::optional<int> done_from;  // first and last done column, none when empty
    int done_to = 0;
    int marker = 0;  // the start marker's column
    bool operator==(const SegmentPaint&) const = default;
};

// Nothing without a known size above zero.
std::vector<SegmentPaint> segment_columns(std::span<const ShownSegment> segments, std::optional<std::uint64_t> size);

}  // namespace harvel::ui::progress
