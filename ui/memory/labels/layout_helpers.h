#pragma once
// Small geometric helpers widgets and windows call while they draw: the
// mirror of points and rectangles, the pieces of a sentence, the tabs of a
// strip, the progress window's label column, the rows of an options list,
// the busy spinner's points and the graph's gliding values. No state.

#include <optional>
#include <string>
#include <vector>

#include "ui/memory/interaction/area.h"
#include "ui/memory/labels/row_layout.h"
#include "ui/text/caption_widths.h"

namespace harvel::ui::memory::winui {

// x becomes M − x inside an active mirror frame (M its sum).
std::vector<Point> mirror_points(std::vector<Point> points);
std::vector<Rect> mirror_rects(std::vector<Rect> rects);

struct SentencePiece {
    float width = 0;
    float height = 0;
    std::optional<Rect> own;  // a piece placed by its caller keeps its place
};
std::vector<Rect> sentence_piece_rects(const std::vector<SentencePiece>& pieces, float x, float top, float gap);

struct TabWanted {
    std::string label;  // with its '&' mark
    float wanted = 0;
};
struct TabPlace {
    Span span;
    std::string label;
    float label_width = 0;  // the label wraps within this
};
// A NaN widest takes each tab's wanted width.
std::vector<TabPlace> tab_layout(const std::vector<TabWanted>& tabs, float widest, float padding, float gap, float x);
struct TabEntry {
    std::string label;
    Span widened;  // 2 points more on each side
    Span span;
};
std::vector<TabEntry> tab_entries(const std::vector<TabPlace>& tabs);

struct DetailRow {
    std::string label;  // English
    float preset_width = 0;
};
// Rows with the 135-point preset are measured translated: ⌈width⌉ + 33 + 6.
float label_column_width(const text::MeasureText& measure, const std::vector<DetailRow>& rows, float start);

struct StackedRow {
    float top = 0;
    float bottom = 0;
    float content_top = 0;
};
// A negative extra space rows each to min(content + 16, tallest automatic).
std::vector<StackedRow> stack_rows(const std::vector<float>& content_heights, float top, float extra_space,
                                   float tallest_automatic, float last_bottom);

inline constexpr float spinner_pi = 3.1415927f;
std::vector<Point> spinner_points(Point centre, float radius, float start_angle, int first_step, int last_step,
                                  int steps);

struct GlidePoint {
    float x = 0;
    float value = 0;
    float previous = 0;
};
std::vector<Point> glide_points(const std::vector<GlidePoint>& points, float t);

// Element by element the larger; a NaN in the second column takes the first.
std::vector<float> line_max_widths(const std::vector<float>& first, const std::vector<float>& second);

}  // namespace harvel::ui::memory::winui
