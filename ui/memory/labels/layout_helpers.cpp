#include "ui/memory/labels/layout_helpers.h"

#include <algorithm>
#include <cmath>

#include "i18n/tr.h"
#include "ui/widgets/mirror/mirror_frame.h"

namespace harvel::ui::memory::winui {

// The preset width of the rows whose label column is measured.
constexpr float measured_label_preset = 135;

std::vector<Point> mirror_points(std::vector<Point> points) {
    if (const auto sum = widgets::mirror_span()) {
        for (Point& point : points) point.x = *sum - point.x;
    }
    return points;
}

std::vector<Rect> mirror_rects(std::vector<Rect> rects) {
    if (const auto sum = widgets::mirror_span()) {
        for (Rect& rect : rects) rect = Rect{*sum - rect.x1, rect.y0, *sum - rect.x0, rect.y1};
    }
    return rects;
}

std::vector<Rect> sentence_piece_rects(const std::vector<SentencePiece>& pieces, float x, float top, float gap) {
    std::vector<Rect> rects;
    for (const SentencePiece& piece : pieces) {
        if (piece.own) {
            rects.push_back(*piece.own);
            continue;
        }
        rects.push_back(Rect{x, top, x + piece.width, top + piece.height});
        x += piece.width + gap;
    }
    return rects;
}

std::vector<TabPlace> tab_layout(const std::vector<TabWanted>& tabs, float widest, float padding, float gap, float x) {
    std::vector<TabPlace> places;
    for (const TabWanted& tab : tabs) {
        const float m = std::isnan(widest) ? tab.wanted : std::min(tab.wanted, widest);
        places.push_back(TabPlace{.span = Span{x, m}, .label = tab.label, .label_width = m - 2 * padding});
        x += m + gap;
    }
    return places;
}

std::vector<TabEntry> tab_entries(const std::vector<TabPlace>& tabs) {
    std::vector<TabEntry> entries;
    for (const TabPlace& tab : tabs) {
        entries.push_back(TabEntry{.label = tab.label,
                                   .widened = Span{tab.span.x - 2, tab.span.width + 4},
                                   .span = tab.span});
    }
    return entries;
}

float label_column_width(const text::MeasureText& measure, const std::vector<DetailRow>& rows, float start) {
    float width = start;
    for (const DetailRow& row : rows) {
        if (row.preset_width != measured_label_preset) continue;
        width = std::max(width, std::ceil(measure(i18n::tr(row.label))) + 33 + 6);
    }
    return width;
}

std::vector<StackedRow> stack_rows(const std::vector<float>& content_heights, float top, float extra_space,
                                   float tallest_automatic, float last_bottom) {
    std::vector<StackedRow> rows;
    for (std::size_t i = 0; i < content_heights.size(); ++i) {
        const float content = content_heights[i];
        float bottom = last_bottom;
        if (i + 1 < content_heights.size()) {
            bottom = extra_space < 0 ? top + std::min(content + 16, tallest_automatic) : top + extra_space + content + 16;
        }
        rows.push_back(StackedRow{top, bottom, top + std::floor((bottom - top - content) / 2)});
        top = bottom;
    }
    return rows;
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

std::vector<Point> glide_points(const std::vector<GlidePoint>& points, float t) {
    std::vector<Point> glided;
    for (const GlidePoint& point : points) {
        glided.push_back(Point{point.x, point.previous + (point.value - point.previous) * t});
    }
    return glided;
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
