/*
 * Draws the rows in view and gathers what the pointer and the screen reader need from them.
 * paint_rows walks the slots from the first row shown; for a slot with a row it registers hover
 * and the accessibility node, then paints background, focus dots and cells in that order, so later
 * layers lie on top. Positions are worked out left to right, and rectangles go through mirrored
 * just before they are painted or registered, so new code here must keep to unmirrored
 * coordinates. A cell returns its full text when it had to be cut, and the last tip found under
 * the pointer is shown once the rows are done.
 */
#include "ui/main/list/rows.h"

#include <algorithm>
#include <cmath>

#include "i18n/tr.h"
#include "ui/buttons/focus/focus_rules.h"
#include "ui/main/list/cells.h"
#include "ui/memory/access/access_bridge.h"
#include "ui/memory/interaction/interact.h"
#include "ui/memory/labels/hover_tip.h"
#include "ui/memory/labels/label.h"
#include "ui/memory/widget_ui.h"
#include "ui/text_widgets/widget_key.h"
#include "ui/theme/dark_mode.h"
#include "ui/widgets/mirror/mirror_frame.h"
#include "ui/widgets/paint/painted_text.h"

namespace harvel::ui::list {
namespace {

// Insets count from the column's left edge. The name starts at 22 because its icon takes 4 to 20,
// which leaves a gap of 2.
constexpr float text_inset = 6;
constexpr float name_inset = 22;
constexpr float icon_inset = 4;
constexpr float queue_icon_inset = 2;
constexpr float row_baseline = 12;

// Worked out once per row and shared by its cells.
struct RowLook {
    bool selected = false;
    bool focused_list = false;
    bool error = false;
};

// Takes an unmirrored rectangle; passing one that is already mirrored would flip it back.
void paint_box(memory::WidgetUi& ui, const Rect& rect, theme::Colour colour) {
    widgets::paint_raw_box(ui.painter(), mirrored(rect), colour);
}

// Selection in a focused list wins over the error red; in an unfocused list a selected row with an
// error still shows red in its Status and Description cells.
theme::Colour cell_colour(const RowLook& look, std::uint64_t column) {
    const theme::Palette& palette = theme::active_palette();
    const bool red = look.error && (column == status_column || column == description_column);
    if (look.selected && look.focused_list) return palette.selection_text;
    return red ? palette.error : palette.text;
}

void paint_text(memory::WidgetUi& ui, float x, float top, std::string_view text, theme::Colour colour,
                const Rect& clip) {
    paint_clipped_text(ui, x, top + row_baseline - 1, text, colour, clip);
}

// Paints one cell; the tip it would show when the pointer is in it.
std::string paint_cell(memory::WidgetUi& ui, const ListGeometry& geometry, const ColumnSpan& span,
                       const ListRow& row, float top, const RowLook& look) {
    const float height = geometry.row_height;
    // The cell's own part of the body: a column scrolled partly out at the side or a row cut off
    // at the bottom is trimmed here. The extra 1 matches the body clip in paint_rows.
    const Rect clip{std::max(span.left, geometry.inner_left), std::max(top, geometry.body_top()),
                    std::min(span.right, geometry.visible_right),
                    std::min(top + height, geometry.body_bottom() + 1)};
    // Nothing of the cell is visible, so it is not painted and offers no tip.
    if (clip.x1 <= clip.x0 || clip.y1 <= clip.y0) return {};
    const std::string_view cell = row.cell(span.column);
    if (span.column == source_column) {
        if (cell.empty()) return {};
        const std::string kind = i18n::tr(cell);
        // The 20 covers the chip's left gap of 5, its padding of 12 and 3 spare at the right. In a
        // column 100 wide the label gets 80, so the chip ends at 97 at most.
        const CutText label = cut_to_width(ui, kind, std::max(0.0f, span.right - span.left - 20));
        const float left = span.left + 5;
        const Rect chip{left, top + 2, left + std::round(text_width(ui, label.shown)) + 12, top + 2 + height - 4};
        const theme::Palette& palette = theme::active_palette();
        widgets::with_clip(ui.painter(), mirrored(clip), [&] {
            // The fill is chosen by the untranslated cell text, so it does not change with the
            // language. The radius is half the chip's height, which rounds its ends fully.
            widgets::fill_rect(ui.painter(), mirrored(chip), cell == "Torrent" ? palette.chip_torrent : palette.chip_web,
                               (height - 4) * 0.5f);
        });
        // The chip starts at 5 and has 6 of padding on each side, hence 11.
        paint_text(ui, span.left + 11, top, label.shown, palette.chip_text, clip);
        return label.cut ? kind : std::string();
    }
    // The text start is settled before cutting, since the width left depends on it.
    float x = span.left + text_inset;
    if (span.column == 0) {
        widgets::with_clip(ui.painter(), mirrored(clip), [&] {
            draw_row_icon(ui, row.icon, span.left + icon_inset, top + std::floor((height - 16) / 2));
        });
        x = span.left + name_inset;
    } else if (span.column == queue_column && row.in_queue) {
        widgets::with_clip(ui.painter(), mirrored(clip), [&] {
            draw_row_icon(ui, row_icon::StaticIcon{"page_white_stack"}, span.left + queue_icon_inset, top + std::floor((height - 16) / 2));
        });
    }
    // The cut is made on the wrapped text, but the tip returned below is the plain cell.
    const CutText text = cut_to_width(ui, wrapped_cell(span.column, cell), span.right - x - 3);
    paint_text(ui, x, top, text.shown, cell_colour(look, span.column), clip);
    return text.cut ? std::string(cell) : std::string();
}

// The error comes first and the detail follows on its own line; an empty error counts as none, and
// with neither the result is empty, which lets the caller fall back to the cut text.
std::string status_tip(const ListRow& row, const std::string& detail) {
    if (row.error && !row.error->empty() && !detail.empty()) return *row.error + "\n" + detail;
    if (row.error && !row.error->empty()) return *row.error;
    return detail;
}

// Draws single dots at every second position. The right and bottom edges are inclusive, so a dot
// at x1 reaches x1 + 1 and the caller passes a rectangle one smaller. From 0 to 9 the dots fall at
// 0, 2, 4, 6 and 8.
void paint_focus_dots(memory::WidgetUi& ui, const Rect& rect, theme::Colour colour) {
    for (float x = rect.x0; x <= rect.x1; x += 2) {
        paint_box(ui, Rect{x, rect.y0, x + 1, rect.y0 + 1}, colour);
        paint_box(ui, Rect{x, rect.y1, x + 1, rect.y1 + 1}, colour);
    }
    for (float y = rect.y0; y <= rect.y1; y += 2) {
        paint_box(ui, Rect{rect.x0, y, rect.x0 + 1, y + 1}, colour);
        paint_box(ui, Rect{rect.x1, y, rect.x1 + 1, y + 1}, colour);
    }
}

// Registers the row for hovering and the screen reader.
memory::Response describe_row(memory::WidgetUi& ui, const ListView& view,
                              const RowsShown& shown, std::size_t index, const Rect& rect, bool selected) {
    // Hover and the accessibility node share this id, so both refer to the same row.
    const memory::UiId id = row_node_id(index);
    const memory::Response response = memory::interact(ui, id, mirrored(rect), memory::Sense::hover);
    describe_row_node(ui, view, shown, index, rect, selected);
    return response;
}

}  // namespace

memory::UiId row_node_id(std::size_t index) { return text_widgets::download_row_id(index); }

void describe_row_node(memory::WidgetUi& ui, const ListView& view, const RowsShown& shown, std::size_t index,
                       const Rect& rect, bool selected) {
    const Rect area = mirrored(rect);
    const memory::UiId id = row_node_id(index);
    // Without a node the label and status detail are not built at all.
    if (memory::AccessNode* node = memory::ui_access::describe(ui, id, memory::AccessRole::list_option, area)) {
        node->parent = list_node_id();
        const std::string detail = shown.status_detail ? shown.status_detail(index) : std::string();
        // The position is told from one, so index 0 of 40 rows is row 1 of 40.
        memory::ui_access::download_row(ui, id, row_label(shown.rows[index], shown_columns(view), detail), selected,
                                        index + 1, shown.rows.size(), area, ui.window().pixels_per_point);
    }
}

memory::UiId list_node_id() { return memory::root_id("download-list"); }

bool row_selected(const RowsShown& shown, std::size_t row) {
    return row < shown.selection.size() && shown.selection[row] != 0;
}

void paint_rows(memory::WidgetUi& ui, const ListGeometry& geometry, const ListView& view, const RowsShown& shown) {
    const theme::Palette& palette = theme::active_palette();
    const std::vector<ColumnSpan> spans = column_spans(geometry.inner_left, view);
    // The selection background ends with the last column, while the horizontal grid lines run on
    // to the visible edge.
    const float last_right = spans.empty() ? geometry.inner_left : spans.back().right;
    const std::size_t first = first_row_shown(view, geometry.row_height);
    const std::size_t slots = slots_drawn(geometry);
    const bool keyboard = buttons::winui::keyboard_in_use(ui);
    const Rect body{geometry.inner_left, geometry.body_top(), geometry.visible_right, geometry.body_bottom() + 1};
    // Kept outside the clipped drawing, because one tip at most is shown for all rows.
    std::string tip;
    memory::Response tip_row;
    widgets::with_clip(ui.painter(), mirrored(body), [&] {
        for (std::size_t slot = 0; slot < slots; ++slot) {
            const Rect slot_rect = row_rect(geometry, slot);
            const float top = slot_rect.y0;
            const std::size_t index = first + slot;
            if (index < shown.rows.size()) {
                const ListRow& row = shown.rows[index];
                const bool selected = row_selected(shown, index);
                const memory::Response response = describe_row(ui, view, shown, index, slot_rect, selected);
                // Stops one short of the row's height, leaving that strip for the grid line.
                const Rect back{geometry.inner_left, top, last_right, top + geometry.row_height - 1};
                if (selected) paint_box(ui, back, view.list_focused ? palette.selection : palette.selection_inactive);
                if (shown.focused == index && view.list_focused && keyboard) {
                    paint_focus_dots(ui, Rect{back.x0, back.y0, back.x1 - 1, back.y1 - 1},
                                     selected ? palette.selection_focus : palette.text);
                }
                const RowLook look{.selected = selected, .focused_list = view.list_focused,
                                   .error = row.status_name() == "Error"};
                // The pointer arrives in screen coordinates and is turned back, so that it can be
                // compared with the unmirrored column spans.
                const std::optional<float> pointer_x =
                    response.hovered && response.pointer ? std::optional(unmirrored_x(response.pointer->x)) : std::nullopt;
                for (const ColumnSpan& span : spans) {
                    // Columns scrolled wholly out of view are skipped before any text is measured.
                    if (span.right < geometry.inner_left || span.left >= geometry.visible_right) continue;
                    std::string cut_tip = paint_cell(ui, geometry, span, row, top, look);
                    // The last unit before the right edge belongs to no cell: for a column from 0
                    // to 100, a pointer at 99 counts and one at 99.5 does not.
                    if (!pointer_x || *pointer_x < span.left || *pointer_x > span.right - 1) continue;
                    std::string cell_tip;
                    if (span.column == status_column) {
                        cell_tip = status_tip(row, shown.status_detail ? shown.status_detail(index) : std::string());
                    }
                    // In the Status column the error or detail goes before the cut text, which
                    // serves only when both are empty.
                    if (cell_tip.empty()) cell_tip = std::move(cut_tip);
                    if (!cell_tip.empty()) {
                        tip = std::move(cell_tip);
                        tip_row = response;
                    }
                }
            }
            // Slots below the last row get their line too, so the grid fills the body, but a list
            // without rows has none.
            if (!shown.rows.empty()) {
                const float y = top + geometry.row_height - 1;
                paint_box(ui, Rect{geometry.inner_left, y, geometry.visible_right - 1, y + 1}, palette.list_grid);
            }
        }
    });
    if (!tip.empty()) memory::hover_tip(ui, tip_row, tip);
}

void paint_column_lines(memory::WidgetUi& ui, const ListGeometry& geometry, const ListView& view,
                        std::size_t row_count) {
    // Keeps an empty list free of vertical lines, as paint_rows does for the horizontal ones.
    if (row_count == 0) return;
    const theme::Colour grid = theme::active_palette().list_grid;
    const Rect body{geometry.inner_left, geometry.body_top(), geometry.visible_right, geometry.body_bottom() + 1};
    widgets::with_clip(ui.painter(), mirrored(body), [&] {
        for (const ColumnSpan& span : column_spans(geometry.inner_left, view))
            paint_box(ui, Rect{span.right, geometry.body_top(), span.right + 1, geometry.body_bottom()}, grid);
    });
}

}  // namespace harvel::ui::list
