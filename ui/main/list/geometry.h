#pragma once
// Where the list's parts lie, without drawing: the frame's insets, the
// spans of the shown columns, the header's edges and filter marks, where a
// moved column lands, the widths a fit, a language or the Status texts ask
// for, and the rows' slots. All x are unmirrored (left to right); the
// drawing mirrors them in a right-to-left interface. The row and hit
// functions are what the list's pointer and keyboard handling stand on.

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "ui/main/list/columns.h"
#include "ui/widgets/paint/painter.h"

namespace harvel::ui::list {

using widgets::Rect;

struct ColumnSpan {
    std::uint64_t column = 0;
    float left = 0;
    float right = 0;  // inclusive: left + width − 1
    bool operator==(const ColumnSpan&) const = default;
};

// The list's rectangle and the rectangles inside it.
struct ListGeometry {
    Rect outer;
    float inner_left = 0, header_top = 0, inner_right = 0, inner_bottom = 0;
    float header_height = 0, row_height = 0;
    float visible_right = 0;  // where the header and the rows end
    bool horizontal_bar = false;  // the rows end above it
    float body_top() const { return header_top + header_height; }
    float body_bottom() const { return inner_bottom - (horizontal_bar ? 17.0f : 0.0f); }
    float body_height() const { return body_bottom() - body_top(); }
};
ListGeometry list_geometry(const Rect& outer, float header_height, float row_height, bool vertical_bar);

// The shown columns from `left` less the horizontal scroll, left to right.
std::vector<ColumnSpan> column_spans(float left, const ListView& view);

// The span whose right boundary lies within 4 points of x, the first from
// the left; the span x lies in.
std::optional<std::size_t> edge_at(std::span<const ColumnSpan> spans, float x);
std::optional<std::size_t> span_at(std::span<const ColumnSpan> spans, float x);

// The filter mark's rectangle of a column (the sort column's lies further
// in, past the arrow).
Rect mark_zone(const ColumnSpan& span, const ListView& view, float header_top, float header_height);
std::optional<std::size_t> mark_at(std::span<const ColumnSpan> spans, const ListView& view, float header_top,
                                   float header_height, widgets::Point point);
// The popup's top-left corner when it opens under the span's mark.
widgets::Point popup_corner(const ColumnSpan& span, const ListView& view, float list_right, float header_top,
                            float header_height);
inline constexpr float popup_width = 230;

// The boundary nearest to x among every span's left and right + 1.
float drop_x(std::span<const ColumnSpan> spans, float x);
// The order once `moved` is dropped at `drop`: the shown columns with it in
// its new slot, then the hidden ones in their old order.
std::vector<std::uint64_t> dropped_order(const ListView& view, std::span<const ColumnSpan> spans,
                                         std::uint64_t moved, float drop);

// A fitted width: the default for Q and Source, else at least the title +
// 30 and the widest cell's need (its text + 30 for File Name, + 14 for the
// others), never below 16.
float fitted_width(std::uint64_t column, float title_width, std::span<const float> cell_widths);

// The columns still at their default width (never Q and Source) widen to
// fit the widest cell `cell_width` tells of (none: 0) and its margins, and
// in any language but English the translated title and its marks: the
// English widths were fitted to the English titles, not to every date
// form or number a cell may show.
void widen_for_language(ListView& view, std::string_view language,
                        const std::function<float(std::uint64_t column)>& title_width,
                        const std::function<float(std::uint64_t column)>& cell_width = {});
// The Status width that holds its progress texts at their widest.
float status_fit_width(float widest_text);

// Rows: the first shown after the vertical scroll, the number of slots
// drawn, a row's rectangle, and the row under a point of the body.
std::size_t first_row_shown(const ListView& view, float row_height);
std::size_t slots_drawn(const ListGeometry& geometry);
Rect row_rect(const ListGeometry& geometry, std::size_t slot);
std::optional<std::size_t> row_at(const ListGeometry& geometry, const ListView& view, std::size_t row_count,
                                  widgets::Point point);

}  // namespace harvel::ui::list
