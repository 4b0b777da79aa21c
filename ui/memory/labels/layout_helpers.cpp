#include "ui/memory/labels/layout_helpers.h"

#include <algorithm>
#include <cmath>

#include "i18n/tr.h"
#include "ui/widgets/mirror/mirror_frame.h"

namespace harvel::ui::memory::winui {

// The preset width of the rows whose label column is measured.
constexpr float measured_label_preset = 135;

std::vector<Rect> mirror_rects(std::vector<Rect> rects) {
    if (const auto sum = widgets::mirror_span()) {
        for (Rect& rect : rects) rect = Rect{*sum - rect.x1, rect.y0, *sum - rect.x0, rect.y1};
    }
    return rects;
}

float label_column_width(const text::MeasureText& measure, const std::vector<DetailRow>& rows, float start) {
    float width = start;
    for (const DetailRow& row : rows) {
        if (row.preset_width != measured_label_preset) continue;
        width = std::max(width, std::ceil(measure(i18n::tr(row.label))) + 33 + 6);
    }
    return width;
}

std::vector<Point> spinner_points(Point centre, float radius, float start_angle, int first_step, int last_step,
                                  int steps) {
    std::vector<Point> points;
    if (steps <= 0) return points;
    for (int i = first_step; i <= last_step; ++i) {
        const float angle = start_angle + static_cast<float>(i) / static_cast<float>(steps) * 1.5f * spinner_pi;
        points.push_back(Point{centre.x + radius * std::cos(angle), centre.y + radius * std::sin(angle)});
    }
    return points;
}

std::vector<float> line_max_widths(const std::vector<float>& first, const std::vector<float>& second) {
    std::vector<float> widths;
    for (std::size_t i = 0; i < first.size(); ++i) {
        const float other = i < second.size() ? second[i] : std::nanf("");
        widths.push_back(std::isnan(other) ? first[i] : std::max(first[i], other));
    }
    return widths;
}

}  // namespace harvel::ui::memory::winui
