/*
 * Decides what keys, clicks and drags mean for the list's selection, and does the arithmetic for
 * its scrolling, scroll bars and visible rows. The functions keep no state: callers pass in rows,
 * sizes and held modifiers and apply the answer themselves.
 */
#include "ui/main/list/selection_rules.h"

#include <algorithm>
#include <cmath>

#include "ui/memory/input/key_queries.h"

namespace harvel::ui::list {
namespace {

using Kind = SelectionAction::Kind;
// The room a scroll bar takes from the other direction.
constexpr float bar = 17;

}  // namespace

// Shift wins over Ctrl, and Ctrl is still passed on with the extension.
SelectionAction navigation_action(std::size_t row, const host::Modifiers& held) {
    const Kind kind = held.shift ? Kind::extend_to : held.ctrl ? Kind::focus_only : Kind::select_only;
    return SelectionAction::on(kind, row, held.ctrl);
}

std::optional<SelectionAction> navigation_keys(const host::FrameInput& input, std::optional<std::size_t> focused,
                                               std::size_t first_in_view, std::size_t page, std::size_t rows) {
    // Must come first: rows - 1 below would wrap around at zero.
    if (rows == 0) return std::nullopt;
    const memory::ui_input::CursorMove move =
        memory::ui_input::list_cursor_keys(input, focused, first_in_view, std::max<std::size_t>(1, page), rows - 1);
    if (!move.moved) return std::nullopt;
    return navigation_action(std::min(move.target, rows - 1), move.modifiers);
}

// Here Ctrl wins over Shift, the reverse of click_action.
SelectionAction space_action(std::size_t focused, const host::Modifiers& held) {
    const Kind kind = held.ctrl ? Kind::toggle : held.shift ? Kind::extend_to : Kind::select_only;
    return SelectionAction::on(kind, focused, false);
}

// A click below the rows clears the selection, unless Ctrl is held.
SelectionAction click_action(std::optional<std::size_t> row, const host::Modifiers& held) {
    if (!row) return SelectionAction::of(held.ctrl ? Kind::none : Kind::clear);
    const Kind kind = held.shift ? Kind::extend_to : held.ctrl ? Kind::toggle : Kind::select_only;
    return SelectionAction::on(kind, *row, held.ctrl);
}

// On a selected row only the focus moves, so a selection of several rows survives.
SelectionAction secondary_click_action(std::optional<std::size_t> row, bool row_selected) {
    if (!row) return SelectionAction::of(Kind::clear);
    return SelectionAction::on(row_selected ? Kind::focus_only : Kind::select_only, *row, false);
}

BarsNeeded bars_needed(std::size_t rows, float row_height, float width, float columns_width, float body_height) {
    BarsNeeded need;
    const float content = static_cast<float>(rows) * row_height;
    // Each bar narrows the other's room, so a second pass is needed. With width 400, columns 390,
    // height 200 and 11 rows of 20, the first pass finds only the vertical bar; the second has 383
    // left and adds the horizontal one.
    for (int pass = 0; pass < 2; ++pass) {
        need.horizontal = rows > 0 && width - (need.vertical ? bar : 0) < columns_width;
        need.vertical = content > body_height - (need.horizontal ? bar : 0);
    }
    return need;
}

// Counts whole rows, at least one: a body of 110 with rows of 20 gives 5.
std::size_t rows_in_view(float body_height, float row_height) {
    if (row_height <= 0 || body_height <= 0) return 1;
    return std::max<std::size_t>(1, static_cast<std::size_t>(std::floor(body_height / row_height)));
}

// Scrolls as little as possible. For row 9, height 20, 5 in view and offset 0, the result is 100,
// which puts the row last.
float offset_showing(float offset, std::size_t r, float row_height, std::size_t in_view) {
    const float top = static_cast<float>(r) * row_height;
    const float view = static_cast<float>(in_view) * row_height;
    if (top < offset) return top;
    if (top + row_height > offset + view) return top + row_height - view;
    return offset;
}

AccessWindow access_window(std::size_t rows, std::size_t in_view, std::size_t first_in_view) {
    AccessWindow window{.first = 0, .count = std::min(rows, access_rows_most)};
    if (rows > access_rows_most) {
        // Centres the window on the view. Were the limit 100 with 20 rows in view, 40 would come
        // before the first one; near the end the start is held back so the window stays full.
        const std::size_t around = in_view > access_rows_most ? 0 : (access_rows_most - in_view) / 2;
        const std::size_t start = first_in_view > around ? first_in_view - around : 0;
        window.first = std::min(start, rows - access_rows_most);
    }
    return window;
}

std::vector<std::size_t> marquee_rows(float top, float bottom, float row_height, std::size_t rows) {
    std::vector<std::size_t> covered;
    if (rows == 0 || row_height <= 0) return covered;
    // Not limited to the row count: a box wholly below the rows gives first > last, and the loop
    // adds nothing.
    const auto first = static_cast<std::size_t>(std::floor(std::max(0.0f, top) / row_height));
    const std::size_t last =
        std::min(static_cast<std::size_t>(std::floor(std::max(0.0f, bottom) / row_height)), rows - 1);
    for (std::size_t row = first; row <= last; ++row) covered.push_back(row);
    return covered;
}

// Time counts up to 0.1, so a slow frame moves three rows at most.
float marquee_step(float frame_time, float row_height) { return std::min(frame_time, 0.1f) * row_height * 30; }

bool popup_closes(bool escape, std::optional<widgets::Point> press, const Rect& popup, float header_height,
                  float scroll_x, float scroll_mark) {
    if (escape || scroll_x != scroll_mark) return true;
    if (!press) return false;
    const widgets::Point p = *press;
    const bool inside = p.x >= popup.x0 && p.x <= popup.x1 && p.y >= popup.y0 && p.y <= popup.y1;
    // The strip above the popup, 24 to either side of its left edge, does not count as outside.
    const bool on_mark = p.y < popup.y0 && p.y >= popup.y0 - header_height && std::abs(p.x - popup.x0) <= 24;
    return !inside && !on_mark;
}

}  // namespace harvel::ui::list
