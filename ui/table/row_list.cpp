/*
 * Draws and runs a single-selection list of equal-height rows for one frame, with the caller's
 * state carrying the selection and scroll position on to the next. Within a frame the wheel, then
 * the keys, then a pending reveal may move the top row; the result is clamped and fixes the window
 * of rows that are hit-tested and painted, and the scroll bar comes last. Geometry is worked out
 * in left-to-right terms and mirrored where it meets the screen. Find-as-you-type runs after that
 * pass and leaves its result in the state.
 */
#include "ui/table/row_list.h"

#include <algorithm>
#include <cstdint>
#include <cmath>
#include <vector>

#include "ui/buttons/focus/focus_rules.h"
#include "ui/memory/access/access_bridge.h"
#include "ui/memory/input/key_queries.h"
#include "ui/memory/input/pointer_queries.h"
#include "ui/memory/interaction/focus.h"
#include "ui/memory/interaction/interact.h"
#include "ui/memory/labels/access_keys.h"
#include "ui/memory/labels/label.h"
#include "ui/memory/widget_ui.h"
#include "ui/scroll/bar/scroll_bar.h"
#include "ui/scroll/pane/clipped_area.h"
#include "ui/scroll/wheel/wheel_steps.h"
#include "ui/theme/dark_mode.h"
#include "ui/widgets/mirror/mirror_frame.h"
#include "ui/widgets/paint/lines.h"

namespace harvel::ui::table {
namespace {

using host::Key;
namespace ui_input = memory::ui_input;
namespace ui_access = memory::ui_access;

// A rect between left-to-right terms and where it is seen (the same both
// ways; unchanged outside an active mirror frame).
Rect mirrored(const Rect& rect) {
    // The swap is its own inverse, so one function converts both ways: with a span of 400, x from
    // 10 to 210 becomes 190 to 390, and a second call gives 10 to 210 back.
    const auto span = widgets::mirror_span();
    return span ? Rect{*span - rect.x1, rect.y0, *span - rect.x0, rect.y1} : rect;
}

// `top` moved so the row is in view.
void scroll_into_view(std::uint64_t& top, std::uint64_t row, std::uint64_t visible) {
    if (row < top) top = row;
    else if (row >= top + visible) top = row - visible + 1;
}

// The keys' targets, all from the selection and top before any of them.
void run_keys(memory::WidgetUi& ui, std::uint64_t rows, std::uint64_t visible, RowListState& state,
              RowListOutput& out) {
    // No selection counts as row -1, so Down lands on row 0. Signed values let a target fall below
    // 0 until the clamp brings it back.
    const auto s = state.selected ? static_cast<std::int64_t>(*state.selected) : std::int64_t{-1};
    const auto t = static_cast<std::int64_t>(state.top);
    const auto v = static_cast<std::int64_t>(visible);
    const auto last = static_cast<std::int64_t>(rows) - 1;
    // Page keys go to the edge of the page first, then a page beyond it: with top 0 and 5 visible,
    // Page Down takes row 2 to 4, but row 4 to 9.
    const std::pair<Key, std::int64_t> keys[] = {
        {Key::ArrowDown, s + 1},
        {Key::ArrowUp, std::max<std::int64_t>(s - 1, 0)},
        {Key::Home, 0},
        {Key::End, last},
        {Key::PageDown, s < t + v - 1 ? t + v - 1 : s + v},
        {Key::PageUp, s > t ? t : s - v},
    };
    for (const auto& [key, target] : keys) {
        if (!ui_input::key_pressed_in(ui.input(), key)) continue;
        // The clamp needs `last` to be at least 0, so the caller must not come here with an empty
        // list.
        const auto row = static_cast<std::uint64_t>(std::clamp<std::int64_t>(target, 0, last));
        state.selected = row;
        out.selected = row;
        // Each key starts again from the old top, so when several are pressed in one frame the
        // later array entry wins with both its row and its scroll, whatever the order of the
        // presses.
        state.top = static_cast<std::uint64_t>(t);
        scroll_into_view(state.top, row, visible);
    }
}

}  // namespace

RowListLayout row_list_layout(const Rect& ltr, std::uint64_t rows, float row_height) {
    RowListLayout layout;
    layout.inner = widgets::shrink(ltr, 1);
    // A rect 89 high leaves 87 inside the frame and 85 after a gap of 1 above and below, which
    // holds 5 rows of 17.
    const float fit = std::floor((layout.inner.height() - 2) / row_height);
    layout.visible = std::max<std::uint64_t>(fit > 0 ? static_cast<std::uint64_t>(fit) : 0, 1);
    layout.max_top = rows > layout.visible ? rows - layout.visible : 0;
    layout.bar = rows > layout.visible ? bar_width : 0;
    layout.rows_area = layout.inner;
    layout.rows_area.x1 -= layout.bar;
    return layout;
}

RowWindow laid_out_rows(std::uint64_t rows, std::uint64_t top, std::uint64_t visible, bool reader) {
    if (!reader) return {top, std::min(rows, top + visible)};
    if (rows <= reader_rows) return {0, rows};
    const std::uint64_t half = visible >= reader_rows ? 0 : (reader_rows - visible) / 2;
    // Near either end the window slides instead of shrinking: with 20 visible of 10,000, top 100
    // gives 0 to 300 and top 9980 gives 9700 to 10,000. The subtraction cannot wrap, as shorter
    // lists returned above.
    const std::uint64_t start = std::min(top > half ? top - half : 0, rows - reader_rows);
    return {start, start + reader_rows};
}

WheelScroll wheel_scroll(std::uint64_t top, float rest, float lines) {
    const scroll::WholeLines whole = scroll::carry_lines(rest, lines);
    // Signed arithmetic lets an upward turn pass row 0 before it is cut off there, and the caps
    // keep the sum from overflowing. The row count is not known here, so the caller limits the far
    // end.
    const auto t = static_cast<std::int64_t>(std::min<std::uint64_t>(top, INT64_MAX));
    const std::int64_t moved = whole.whole > 0 ? (t > INT64_MAX - whole.whole ? INT64_MAX : t + whole.whole)
                                               : t + whole.whole;
    return {moved > 0 ? static_cast<std::uint64_t>(moved) : 0, whole.rest};
}

memory::UiId table_id(const memory::WidgetUi& ui, const TableKey& key) {
    memory::UiId id = memory::with_part(memory::pair_id("row-list", ui.window_key()), key.first);
    return key.second ? memory::with_part(id, *key.second) : id;
}

memory::UiId row_id(memory::UiId table, std::uint64_t row) { return memory::with_part(table, row); }

namespace winui {

RowListOutput row_list(memory::WidgetUi& ui, const TableKey& key, const Rect& rect, std::uint64_t rows,
                       float row_height, RowListState& state, const RowPainter& painter) {
    RowListOutput out;
    const theme::Palette& palette = theme::active_palette();
    widgets::paint_box(ui.painter(), rect, palette.list_frame);
    widgets::paint_raw_box(ui.painter(), widgets::shrink(rect, 1), palette.field);

    // `rect` comes as it is seen, so the frame above is painted unmirrored. Whatever is taken from
    // this layout has to go through `mirrored` again before it is painted or hit-tested.
    const RowListLayout layout = row_list_layout(mirrored(rect), rows, row_height);
    const std::uint64_t visible = layout.visible;
    const memory::UiId id = table_id(ui, key);

    // Enter goes to the dialog; Space comes back as the area's activation.
    const memory::Response table = memory::interact(ui, id, mirrored(layout.inner), memory::Sense::click_focus,
                                                    memory::Layer::body, memory::AreaKeys{.enter_activates = false});
    memory::winui::widget_access_info(ui, table, memory::AccessRole::list, state.label, true, memory::Selected::none);
    buttons::winui::track_focus(ui, table, true, true, false);
    const bool focused = table.focused;

    if (const auto pointer = ui_input::pointer_position(ui); pointer && memory::contains(mirrored(layout.inner), *pointer)) {
        const float lines = scroll::winui::wheel_lines(ui, row_height, static_cast<float>(visible));
        const WheelScroll moved = wheel_scroll(state.top, state.wheel_rest, lines);
        state.top = moved.top;
        state.wheel_rest = moved.rest;
    }

    if (focused && rows > 0) {
        run_keys(ui, rows, visible, state, out);
        // Read after the keys, so Enter in the same frame as an arrow reports the new row. The
        // index is not checked against `rows`: a selection left at 12 in a list cut to 10 is
        // reported as 12.
        if (state.selected) {
            if (ui_input::plain_enter_pressed(ui.input())) out.enter_pressed = state.selected;
            if (table.activated) out.space_pressed = state.selected;
            if (ui_input::key_pressed_in(ui.input(), Key::Delete)) out.delete_pressed = state.selected;
        }
    }

    // The request is spent before the rows run, so one set by a row click below or by
    // find-as-you-type lasts until the next frame.
    if (state.selected && state.reveal) scroll_into_view(state.top, *state.selected, visible);
    state.reveal = false;

    const bool reader = ui_access::set_size(ui, id, rows);
    state.top = std::min(state.top, layout.max_top);
    RowWindow window = laid_out_rows(rows, state.top, visible, reader);
    if (reader) {
        // A reader can ask for a row that is laid out but out of view. The first match is scrolled
        // into view and the window worked out again, because it follows `top`. A row outside the
        // window finds no match.
        const std::vector<memory::UiId> asked = ui_input::click_or_reveal_targets(ui);
        for (std::uint64_t r = window.first; r < window.end && !asked.empty(); ++r) {
            if (std::find(asked.begin(), asked.end(), row_id(id, r)) == asked.end()) continue;
            scroll_into_view(state.top, r, visible);
            state.top = std::min(state.top, layout.max_top);
            window = laid_out_rows(rows, state.top, visible, reader);
            break;
        }
    }
    out.focused = focused;

    const std::uint64_t shown_end = std::min(rows, state.top + visible);
    {
        const scroll::ClippedArea rows_clip(ui, mirrored(layout.rows_area));
        for (std::uint64_t r = window.first; r < window.end; ++r) {
            // Both indexes become floats before the subtraction, since a reader's window holds
            // rows above the top and an unsigned difference would wrap. Row 4860 under top 5000
            // lands 2380 points higher at 17 a row.
            const float y = layout.inner.y0 + 1 +
                            (static_cast<float>(r) - static_cast<float>(state.top)) * row_height;
            const Rect row_rect{layout.inner.x0, y, layout.rows_area.x1, y + row_height};
            const Rect seen = mirrored(row_rect);
            const memory::UiId rid = row_id(id, r);
            const bool shown = state.top <= r && r < shown_end;
            if (memory::AccessNode* node = ui_access::describe(ui, rid, memory::AccessRole::list_option, seen))
                node->parent = id;
            const memory::Response response = memory::interact(ui, rid, seen, memory::Sense::click);
            // Read before the click is handled, so a newly clicked row keeps its old look in this
            // frame; the frame requested below shows the change.
            const bool selected = state.selected == r;

            if (shown) {
                std::optional<theme::Colour> fill;
                if (selected) fill = focused ? palette.selection : palette.selection_inactive;
                else if (response.held && response.hovered) fill = palette.row_pressed;
                else if (response.hovered) fill = palette.subtle_hot;
                if (fill) widgets::paint_raw_box(ui.painter(), seen, *fill);
            }

            const auto secondary = shown ? ui_input::secondary_click_inside(ui, seen) : std::nullopt;
            if (response.clicked || response.double_clicked || secondary) {
                memory::ui_memory::request_focus(ui, id);
                if (!selected) {
                    state.selected = r;
                    out.selected = r;
                    if (!shown) state.reveal = true;
                    ui.request_frame_after(0);
                }
                if (response.double_clicked) out.double_clicked = r;
                if (secondary) out.context_menu = ContextMenuAt{.row = r, .at = secondary};
            }

            std::string label;
            RowContext context{.row = r,
                               .rect = row_rect,
                               .selected = selected,
                               .text_colour = selected && focused ? palette.selection_text : palette.text,
                               .ui = ui,
                               .painter = ui.painter(),
                               .label = label};
            // Runs for rows out of view too, because the painter writes the label and the access
            // node can be named only afterwards.
            painter(context);
            if (memory::AccessNode* node = ui_access::describe(ui, rid, memory::AccessRole::list_option, seen)) {
                node->parent = id;
                node->name = memory::winui::access_name(label);
                node->actions = {memory::AccessAction::click};
            }
            ui_access::row_state(ui, rid, selected, r, rows);
            if (shown && selected && focused) buttons::winui::paint_focus_indicator(ui, seen, 0);
        }
    }

    const bool selection_shown = state.selected && state.top <= *state.selected && *state.selected < shown_end;
    if (focused && !selection_shown) {
        const Rect area{layout.inner.x0, layout.inner.y0, layout.rows_area.x1, layout.inner.y1};
        buttons::winui::paint_focus_indicator(ui, mirrored(area), 0);
    }

    if (layout.bar > 0) {
        const Rect bar{layout.rows_area.x1, layout.inner.y0, layout.inner.x1, layout.inner.y1};
        auto offset = static_cast<float>(state.top);
        if (scroll::winui::scroll_bar_core(ui, memory::child_id(id, "bar"), mirrored(bar), true,
                                           static_cast<float>(rows), static_cast<float>(visible), 1, offset)) {
            // The offset is rounded to a whole row and kept within 0 and `max_top`. The rows are
            // already painted, so they follow in the next frame.
            const float whole = std::round(offset);
            state.top = whole > 0 ? std::min(static_cast<std::uint64_t>(whole), layout.max_top) : 0;
        }
    }
    return out;
}

bool row_list_typed(memory::WidgetUi& ui, RowListState& state, const TableKey& key, std::uint64_t rows,
                    const RowText& row_text) {
    memory::UiId record = table_typed_id(ui, key.first);
    if (key.second) record = memory::with_part(record, *key.second);
    const auto found = type_ahead(ui, record, rows, state.selected, row_text, TypedBy::table);
    if (!found) return false;
    // This selection does not pass through `RowListOutput`, so the caller learns of it from the
    // return value alone.
    state.selected = *found;
    state.reveal = true;
    return true;
}

}  // namespace winui
}  // namespace harvel::ui::table
