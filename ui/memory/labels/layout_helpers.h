#pragma once
// Small geometric helpers widgets and windows call while they draw: the
// mirror of rectangles, the progress window's label column, the busy
// spinner's points and the larger of two width columns. No state.

#include <optional>
#include <string>
#include <vector>

#include "ui/memory/interaction/area.h"
#include "ui/memory/labels/row_layout.h"
#include "ui/text/caption_widths.h"

namespace harvel::ui::memory::winui {

// x becomes M − x inside an active mirror frame (M its sum).
std::vector<Rect> mirror_rects(std::vector<Rect> rects);

struct DetailRow {
    std::string label;  // English
    float preset_width = 0;
};
// Rows with the 135-point preset are measured translated: ⌈width⌉ + 33 + 6.
float label_column_width(const text::MeasureText& measure, const std::vector<DetailRow>& rows, float start);

inline constexpr float spinner_pi = 3.1415927f;
std::vector<Point> spinner_points(Point centre, float radius, float start_angle, int first_step, int last_step,
                                  int steps);

// Element by element the larger; a NaN in the second column takes the first.
std::vector<float> line_max_widths(const std::vector<float>& first, const std::vector<float>& second);

}  // namespace harvel::ui::memory::winui
