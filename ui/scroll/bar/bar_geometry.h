#pragma once
// Where a scroll bar's parts lie along it: a 17-point arrow zone at each
// end, the track between, and a thumb as long as the visible share of the
// content (at least 8 points unless the track is shorter), placed by the
// offset. Positions are measured along the bar from its start.

#include <cstdint>

namespace harvel::ui::scroll {

inline constexpr float bar_thickness = 17;  // points, across every bar
inline constexpr float arrow_zone = 17;     // points, at each end
// A thumb never shrinks to a stub: long texts (a crash report) keep one
// that is seen and grabbed.
inline constexpr float least_thumb = 24;    // points

struct BarGeometry {
    float length = 0;       // along the bar
    float track = 0;        // between the arrow zones, never below 0
    float max_offset = 0;   // max(content − visible, 0)
    float thumb = 0;        // the thumb's length
    float thumb_start = 0;  // from the bar's start; it covers start .. start + thumb − 1
};

BarGeometry bar_geometry(float length, float content, float visible, float offset);

enum class BarPart : std::uint8_t { first_arrow, second_arrow, thumb, track_before, track_after };

BarPart bar_part_at(const BarGeometry& bar, float position);

// The offset clamped to 0 … max_offset.
float clamp_offset(float offset, float content, float visible);

}  // namespace harvel::ui::scroll
