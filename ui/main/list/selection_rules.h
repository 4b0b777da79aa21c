#pragma once
// What the list's clicks and keys ask for, without drawing: the
// `SelectionAction` each gesture reports (the list never changes the
// selection itself; the main window applies the action to its
// `ListSelection`), the scroll bars' need, keeping a row in view, the
// screen readers' window of rows, the marquee's rows and its automatic
// scroll, and when the filter popup closes. Pure functions, so each rule
// runs as a table of cases without a window.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "ui/host/frame/frame_input.h"
#include "ui/host/input/window_event.h"
#include "ui/main/list/geometry.h"

namespace harvel::ui::list {

struct SelectionAction {
    enum class Kind : std::uint8_t {
        none,
        select_only,
        toggle,
        extend_to,
        focus_only,
        marquee_rows,
        marquee_ended,
        select_all,
        clear,
    };
    Kind kind = Kind::none;
    std::size_t row = 0;
    bool ctrl = false;
    std::vector<std::size_t> rows;  // marquee rows: the covered indices
    bool additive = false;          // marquee rows: Ctrl was held at its start

    bool operator==(const SelectionAction&) const = default;
    static SelectionAction on(Kind kind, std::size_t row, bool ctrl) {
        return {.kind = kind, .row = row, .ctrl = ctrl, .rows = {}, .additive = false};
    }
    static SelectionAction of(Kind kind) { return {.kind = kind, .row = 0, .ctrl = false, .rows = {}, .additive = false}; }
};

// A navigation key moved to `row` (already clamped): Shift extends, else
// Ctrl moves only the focus, else the row alone is selected.
SelectionAction navigation_action(std::size_t row, const host::Modifiers& held);
// The frame's navigation key, the first pressed of Down, Up, Page Down,
// Page Up, Home and End without Alt, as the row it moves the focus to
// (kept within the rows, reported even when it does not move) and its
// action. `first_in_view` and `page` are whole rows.
std::optional<SelectionAction> navigation_keys(const host::FrameInput& input, std::optional<std::size_t> focused,
                                               std::size_t first_in_view, std::size_t page, std::size_t rows);
// Space on the focused row: Ctrl toggles, Shift extends, else select only.
SelectionAction space_action(std::size_t focused, const host::Modifiers& held);
// A primary click on a row (none: beyond the rows): Shift extends, Ctrl
// toggles, else select only; beyond the rows Ctrl keeps everything and
// otherwise the selection clears.
SelectionAction click_action(std::optional<std::size_t> row, const host::Modifiers& held);
// A secondary click: a selected row keeps the selection (focus only), an
// unselected one becomes the only selected row, beyond the rows clears.
SelectionAction secondary_click_action(std::optional<std::size_t> row, bool row_selected);

// The two scroll bars' need, decided in two passes: each bar's need takes
// the other's room off the space the rows have.
struct BarsNeeded {
    bool vertical = false;
    bool horizontal = false;
};
BarsNeeded bars_needed(std::size_t rows, float row_height, float width, float columns_width, float body_height);

// The vertical offset that brings row `r` into a view of `in_view` rows.
float offset_showing(float offset, std::size_t r, float row_height, std::size_t in_view);
// Whole rows that fit the body, at least one.
std::size_t rows_in_view(float body_height, float row_height);

// The rows described to screen readers: at most 300 around the view.
struct AccessWindow {
    std::size_t first = 0;
    std::size_t count = 0;
};
inline constexpr std::size_t access_rows_most = 300;
AccessWindow access_window(std::size_t rows, std::size_t in_view, std::size_t first_in_view);

// The rows a marquee covers, in content coordinates (top and bottom from
// the body's top, offset included); none when it misses the columns.
std::vector<std::size_t> marquee_rows(float top, float bottom, float row_height, std::size_t rows);
// How far one frame of a held marquee scrolls: 30 rows a second of frame
// time, the frame time counted up to 0.1 s.
float marquee_step(float frame_time, float row_height);

// Whether the open popup closes this frame: Escape, a press outside it
// (but not on the funnel mark just above it, which toggles it itself), or
// a sideways scroll since it opened.
// `popup` is its rectangle unmirrored, `press` a press this frame.
bool popup_closes(bool escape, std::optional<widgets::Point> press, const Rect& popup, float header_height,
                  float scroll_x, float scroll_mark);

}  // namespace harvel::ui::list
