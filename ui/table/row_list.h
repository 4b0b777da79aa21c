#pragma once
// The table widget every dialog list is: a classic list box in a 1-point
// frame, rows of one height, a single selection, the arrow, page, Home
// and End keys, the wheel with its fraction carried over, the one scroll
// bar (17 points, at the left in right-to-left layout) when the rows do not
// fit, and a screen-reader list. What a row shows is its painter's; the
// widget lays out only the rows in view (at most 300 while a screen reader
// is connected), so painters get ready lists, never work that grows with
// the whole list. The dialog owns the state and reads each frame's outcome.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "ui/memory/interaction/area.h"
#include "ui/memory/state/ui_id.h"
#include "ui/table/type_ahead.h"
#include "ui/theme/colour.h"
#include "ui/widgets/paint/painter.h"

namespace harvel::ui::memory {
class WidgetUi;
}

namespace harvel::ui::table {

using memory::Point;
using memory::Rect;

inline constexpr float bar_width = 17;
inline constexpr std::uint64_t reader_rows = 300;  // rows laid out at most while a reader is connected

// Kept by the dialog for each table.
struct RowListState {
    std::optional<std::uint64_t> selected;
    std::string label;  // the table's name for the screen reader, set each frame
    std::uint64_t top = 0;
    float wheel_rest = 0;
    bool reveal = false;  // scroll the selected row into view next frame
};

struct ContextMenuAt {
    std::uint64_t row = 0;
    std::optional<Point> at;
};

// One frame's outcome.
struct RowListOutput {
    std::optional<std::uint64_t> selected;  // set by a key or a click in this frame
    std::optional<std::uint64_t> double_clicked;
    std::optional<std::uint64_t> enter_pressed;
    std::optional<std::uint64_t> space_pressed;
    std::optional<std::uint64_t> delete_pressed;
    std::optional<ContextMenuAt> context_menu;
    bool focused = false;
};

// What a row painter gets for one row.
struct RowContext {
    std::uint64_t row = 0;
    Rect rect;  // left-to-right terms: inner left edge to the rows area's right edge
    bool selected = false;
    theme::Colour text_colour = 0;
    memory::WidgetUi& ui;
    const widgets::Painter& painter;  // clipped to the rows area
    std::string& label;                // the row's screen-reader label, written by the painter
};
using RowPainter = std::function<void(RowContext&)>;

// A table's id source: a text, or a pair of texts.
struct TableKey {
    TableKey(std::string_view first) : first(first) {}  // NOLINT: a plain text is the usual source
    TableKey(const char* first) : first(first) {}       // NOLINT
    TableKey(std::string_view first, std::string_view second) : first(first), second(second) {}
    std::string_view first;
    std::optional<std::string_view> second;
};

// The frame's layout from the table's rect in left-to-right terms.
struct RowListLayout {
    Rect inner;
    std::uint64_t visible = 1;
    std::uint64_t max_top = 0;
    float bar = 0;  // 17 when the rows do not fit
    Rect rows_area;
};
RowListLayout row_list_layout(const Rect& ltr, std::uint64_t rows, float row_height);

// The rows laid out in a frame: first … end − 1.
struct RowWindow {
    std::uint64_t first = 0;
    std::uint64_t end = 0;
};
// Those in view, or with a screen reader up to 300 around `top`.
RowWindow laid_out_rows(std::uint64_t rows, std::uint64_t top, std::uint64_t visible, bool reader);

// The wheel's lines added to the carried fraction: whole rows move `top`
// (never above row 0), the rest waits for the next frame.
struct WheelScroll {
    std::uint64_t top = 0;
    float rest = 0;
};
WheelScroll wheel_scroll(std::uint64_t top, float rest, float lines);

// The window, "row-list" and the id source; rows add their index.
memory::UiId table_id(const memory::WidgetUi& ui, const TableKey& key);
memory::UiId row_id(memory::UiId table, std::uint64_t row);

namespace winui {

RowListOutput row_list(memory::WidgetUi& ui, const TableKey& key, const Rect& rect, std::uint64_t rows,
                       float row_height, RowListState& state, const RowPainter& painter);

// Find-as-you-type for a table, called after `row_list` in a frame whose
// output says it has the focus: a match becomes the selection and is
// revealed next frame. True when it moved the selection.
bool row_list_typed(memory::WidgetUi& ui, RowListState& state, const TableKey& key, std::uint64_t rows,
                    const RowText& row_text);

}  // namespace winui
}  // namespace harvel::ui::table
