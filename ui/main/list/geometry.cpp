/*
 * Works out where columns and rows lie from the list's rectangle, the view's layout and its scroll
 * offsets. column_spans turns the layout into spans, and the hit tests, the filter marks and the
 * drop calculation all take those spans, so a caller has to rebuild them once widths, order or
 * scroll change. Row hits go through first_row_shown, which makes vertical scrolling count in
 * whole rows. The width functions measure nothing themselves and rely on text widths the caller
 * supplies.
 */
#include "ui/main/list/geometry.h"

#include <algorithm>
#include <cmath>

#include "model/filters/column_filters.h"

namespace harvel::ui::list {
namespace {

constexpr float edge_reach = 4;
constexpr float scroll_bar_width = 17;

// The sort column keeps 18 points free at its right end for the arrow. With right = 199 its mark
// spans 169 to 181, while in another column it spans 183 to 195.
float mark_gap(const ColumnSpan& span, const ListView& view) {
    return view.layout.sort && std::get<0>(*view.layout.sort) == span.column ? 18 : 4;
}

}  // namespace

// The horizontal_bar flag keeps its default of false here, so the body reaches the inner bottom
// until a caller sets it.
ListGeometry list_geometry(const Rect& outer, float header_height, float row_height, bool vertical_bar) {
    ListGeometry g;
    g.outer = outer;
    g.inner_left = outer.x0 + 2;
    g.header_top = outer.y0 + 2;
    g.inner_right = outer.x1 - 3;
    g.inner_bottom = outer.y1 - 3;
    g.header_height = header_height;
    g.row_height = row_height;
    // The added 1 makes this an exclusive end. For an outer rectangle from 0 to 500 it is 498
    // without the bar and 481 with it.
    g.visible_right = g.inner_right - (vertical_bar ? scroll_bar_width : 0) + 1;
    return g;
}

std::vector<ColumnSpan> column_spans(float left, const ListView& view) {
    std::vector<ColumnSpan> spans;
    spans.reserve(column_count);
    float x = left - view.scroll_x;
    for (const std::uint64_t column : view.layout.order) {
        // Hidden columns get no span, so an index into the result is a place among the shown
        // columns and not a column number.
        if (column >= column_count || !view.layout.visible[column]) continue;
        const float width = view.layout.widths[column];
        // Widths 100 and 50 from x = 2 give the spans 2 to 101 and 102 to 151. Columns scrolled
        // out of sight still get theirs.
        spans.push_back({.column = column, .left = x, .right = x + width - 1});
        x += width;
    }
    return spans;
}

// Adding 0.5 aims at the middle of the gap between two spans. For right = 101 every x from 97.5 to
// 105.5 hits, so the reach covers part of both neighbouring cells.
std::optional<std::size_t> edge_at(std::span<const ColumnSpan> spans, float x) {
    for (std::size_t i = 0; i < spans.size(); ++i)
        if (std::abs(x - (spans[i].right + 0.5f)) <= edge_reach) return i;
    return std::nullopt;
}

std::optional<std::size_t> span_at(std::span<const ColumnSpan> spans, float x) {
    for (std::size_t i = 0; i < spans.size(); ++i)
        if (x >= spans[i].left && x <= spans[i].right) return i;
    return std::nullopt;
}

// The maximum keeps the mark from starting left of its own cell in a narrow column. A sorted
// column under 21 points wide ends up with its right end before its left, and mark_at then matches
// nothing there.
Rect mark_zone(const ColumnSpan& span, const ListView& view, float header_top, float header_height) {
    const float g = mark_gap(span, view);
    return Rect{std::max(span.left + 2, span.right - g - 12), header_top + 6, span.right - g,
                header_top + header_height - 6};
}

std::optional<std::size_t> mark_at(std::span<const ColumnSpan> spans, const ListView& view, float header_top,
                                   float header_height, widgets::Point point) {
    for (std::size_t i = 0; i < spans.size(); ++i) {
        const Rect zone = mark_zone(spans[i], view, header_top, header_height);
        if (point.x >= zone.x0 && point.x <= zone.x1 && point.y >= zone.y0 && point.y <= zone.y1) return i;
    }
    return std::nullopt;
}

widgets::Point popup_corner(const ColumnSpan& span, const ListView& view, float list_right, float header_top,
                            float header_height) {
    const float g = mark_gap(span, view);
    // Limiting to the list's right edge comes last and so takes priority over the cell's position:
    // for list_right = 500 the popup starts at 270 at the latest.
    return {.x = std::min(list_right - popup_width, std::max(span.right - g - 12, span.left + 2)),
            .y = header_top + header_height};
}

// With spans 0 to 99 and 100 to 149 the candidates are 0, 100 and 150, so x = 130 gives 150. On a
// tie the boundary found first stays, and without spans x itself comes back.
float drop_x(std::span<const ColumnSpan> spans, float x) {
    float best = spans.empty() ? x : spans.front().left;
    float distance = std::abs(x - best);
    for (const ColumnSpan& span : spans) {
        for (const float candidate : {span.left, span.right + 1}) {
            if (std::abs(x - candidate) < distance) {
                best = candidate;
                distance = std::abs(x - candidate);
            }
        }
    }
    return best;
}

std::vector<std::uint64_t> dropped_order(const ListView& view, std::span<const ColumnSpan> spans,
                                         std::uint64_t moved, float drop) {
    std::vector<std::uint64_t> shown = model::visible_columns(view.layout.order, view.layout.visible);
    const auto old_slot = static_cast<std::size_t>(std::ranges::find(shown, moved) - shown.begin());
    // A column that is not shown has no slot to leave, so the order stays as it was.
    if (old_slot == shown.size()) return view.layout.order;
    const auto before = static_cast<std::size_t>(
        std::ranges::count_if(spans, [drop](const ColumnSpan& span) { return span.left < drop; }));
    shown.erase(shown.begin() + static_cast<std::ptrdiff_t>(old_slot));
    // The count includes the moved column itself when it stood left of the drop, so one is taken
    // off once it is erased. With A, B, C at 0, 100, 200, dropping A at 200 counts two, gives slot
    // 1 and yields B, A, C.
    std::size_t slot = old_slot < before && before > 0 ? before - 1 : before;
    slot = std::min(slot, shown.size());
    shown.insert(shown.begin() + static_cast<std::ptrdiff_t>(slot), moved);
    for (const std::uint64_t hidden : model::hidden_columns(view.layout.order, view.layout.visible))
        shown.push_back(hidden);
    return shown;
}

// A title 40 wide asks for 70. A cell 80 wide raises that to 94, or to 110 in column 0.
float fitted_width(std::uint64_t column, float title_width, std::span<const float> cell_widths) {
    if (column == queue_column || column == source_column) return default_width(column);
    const float pad = column == 0 ? 30 : 14;
    float widest = title_width + 30;
    for (const float cell : cell_widths) widest = std::max(widest, cell + pad);
    return std::max(least_width, std::ceil(widest));
}

void widen_for_language(ListView& view, std::string_view language,
                        const std::function<float(std::uint64_t column)>& title_width,
                        const std::function<float(std::uint64_t column)>& cell_width) {
    // The English widths were fitted to the English titles.
    const bool titles_fit = language == "en";
    for (const std::uint64_t column : view.layout.order) {
        if (column >= column_count || !view.layout.visible[column]) continue;
        if (column == queue_column || column == source_column) continue;
        float& width = view.layout.widths[column];
        // A width half a point or more off its default counts as already chosen, by the user or by
        // an earlier widening, and is left alone.
        if (std::abs(width - default_width(column)) >= 0.5f) continue;
        const bool sorted = view.layout.sort && std::get<0>(*view.layout.sort) == column;
        const float cell = cell_width ? cell_width(column) : 0;
        // A translated title 60 wide needs 85 points, or 99 in the sort column, where the arrow
        // takes more room.
        const float title = titles_fit ? 0 : title_width(column) + 11 + (sorted ? 28 : 14);
        const float wanted = std::ceil(std::max(title, cell > 0 ? cell + 14 : 0));
        if (wanted > width) width = wanted;
    }
}

float status_fit_width(float widest_text) { return std::max(std::ceil(widest_text + 10), status_least_width); }

// Rounds to the nearest row: at a row height of 20, a scroll of 29 starts at row 1 and a scroll of
// 30 at row 2.
std::size_t first_row_shown(const ListView& view, float row_height) {
    if (row_height <= 0) return 0;
    return static_cast<std::size_t>(std::max(0.0f, std::round(view.scroll_y / row_height)));
}

std::size_t slots_drawn(const ListGeometry& geometry) {
    if (geometry.row_height <= 0 || geometry.body_height() <= 0) return 0;
    // One slot more than the body holds, so 100 points of 20-point rows give 6. The number of rows
    // plays no part, and a caller must stop at its last row itself.
    return static_cast<std::size_t>(std::ceil(geometry.body_height() / geometry.row_height)) + 1;
}

Rect row_rect(const ListGeometry& geometry, std::size_t slot) {
    const float top = geometry.body_top() + static_cast<float>(slot) * geometry.row_height;
    return Rect{geometry.inner_left, top, geometry.visible_right, top + geometry.row_height};
}

std::optional<std::size_t> row_at(const ListGeometry& geometry, const ListView& view, std::size_t row_count,
                                  widgets::Point point) {
    if (point.y < geometry.body_top() || point.y > geometry.body_bottom()) return std::nullopt;
    if (point.x < geometry.inner_left || point.x >= geometry.visible_right) return std::nullopt;
    // With the body starting at 24, rows 20 high and a scroll of 40, y = 70 falls in slot 2, and
    // with 2 as the first row shown that is row 4.
    const auto slot = static_cast<std::size_t>((point.y - geometry.body_top()) / geometry.row_height);
    const std::size_t row = first_row_shown(view, geometry.row_height) + slot;
    if (row >= row_count) return std::nullopt;
    return row;
}

}  // namespace harvel::ui::list
