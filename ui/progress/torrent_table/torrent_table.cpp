/*
 * Draws one table per call and keeps its scroll position between calls. torrent_table paints the
 * frame and header, asks table_first_row where to start, draws the rows clipped, and ends with the
 * scroll bar. Wheel and bar meet only in the index stored under the table's key: the wheel is
 * applied before the rows and shows at once, while a bar move is stored after them and shows in
 * the next frame.
 */
#include "ui/progress/torrent_table/torrent_table.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "i18n/tr.h"
#include "ui/memory/input/pointer_queries.h"
#include "ui/memory/labels/label.h"
#include "ui/memory/labels/layout_helpers.h"
#include "ui/memory/state/value_kinds.h"
#include "ui/memory/widget_ui.h"
#include "ui/scroll/bar/scroll_bar.h"
#include "ui/scroll/pane/clipped_area.h"
#include "ui/scroll/wheel/wheel_steps.h"
#include "ui/text_widgets/cut_labels.h"
#include "ui/text_widgets/reader_texts.h"
#include "ui/theme/dark_mode.h"
#include "ui/widgets/paint/lines.h"
#include "ui/widgets/paint/painter.h"

namespace harvel::ui::progress {
namespace {

constexpr float last_cell_end = 520;
constexpr float overflow_cell_x = 25;

memory::Rect mirrored(const memory::Rect& rect) { return memory::winui::mirror_rects({rect}).front(); }

// The overlap of the two. Where they do not overlap, the result has its end before its start on
// that axis.
memory::Rect cut_to(const memory::Rect& rect, const memory::Rect& area) {
    return {std::max(rect.x0, area.x0), std::max(rect.y0, area.y0), std::min(rect.x1, area.x1),
            std::min(rect.y1, area.y1)};
}

std::size_t stored_first(memory::WidgetUi& ui, memory::UiId key) {
    const auto kept = ui.store().get<memory::Index>(key);
    return kept ? kept->value : 0;
}

// Compared before subtracting because the sizes are unsigned: 4 rows with 6 visible give 0, and 20
// rows give 14.
std::size_t last_first(std::size_t count, std::size_t visible) { return count > visible ? count - visible : 0; }

// Where cell i's text ends: 4 points before the next column line, or 520.
float cell_end(const TableContents& contents, float x) {
    for (const float line : contents.lines) {
        if (line > x) return line - 4;
    }
    return last_cell_end;
}

}  // namespace

memory::UiId table_scroll_key(std::string_view id) { return memory::pair_id("torrent-table", id); }

std::size_t table_first_row(memory::WidgetUi& ui, memory::UiId key, const memory::Rect& rows_rect, std::size_t count,
                            std::size_t visible) {
    const std::size_t last = last_first(count, visible);
    // Capped on every read, since the list can have shrunk after the index was stored.
    std::size_t first = std::min(stored_first(ui, key), last);
    const auto pointer = memory::ui_input::pointer_position(ui);
    if (pointer && memory::contains(rows_rect, *pointer)) {
        const float row_height = (rows_rect.y1 - rows_rect.y0) / static_cast<float>(std::max<std::size_t>(visible, 1));
        const std::int64_t moved =
            scroll::winui::wheel_rest(ui, key, row_height, static_cast<float>(visible));
        if (moved != 0) {
            // Worked out signed, so going up 3 from row 1 gives -2 and stops at 0 instead of
            // wrapping. With 20 rows and 6 visible, 13 + 3 = 16 is held at 14.
            const std::int64_t wanted = std::max<std::int64_t>(0, static_cast<std::int64_t>(first) + moved);
            first = std::min(static_cast<std::size_t>(wanted), last);
            ui.store().put(key, memory::Index{first});
        }
    }
    return first;
}

void table_scroll_bar(memory::WidgetUi& ui, memory::UiId key, const memory::Rect& bar, std::size_t count,
                      std::size_t visible, std::size_t first) {
    if (count <= visible) return;
    float offset = static_cast<float>(first);
    if (scroll::winui::scroll_bar_core(ui, memory::with_part(key, "bar"), bar, true, static_cast<float>(count),
                                       static_cast<float>(visible), 1, offset)) {
        // The offset may lie between rows: 13.6 rounds to 14, the last start for 20 rows with 6
        // visible. This frame's rows are already drawn, so the new start waits in the store.
        const float top = static_cast<float>(count - visible);
        ui.store().put(key, memory::Index{static_cast<std::size_t>(std::clamp(std::round(offset), 0.0F, top))});
    }
}

void torrent_table(memory::WidgetUi& ui, float x, float y, const TableContents& contents) {
    const auto& palette = theme::active_palette();
    const widgets::Painter& painter = ui.painter();
    const float v = static_cast<float>(contents.visible);
    const auto at = [&](float x0, float y0, float x1, float y1) { return mirrored({x + x0, y + y0, x + x1, y + y1}); };

    widgets::paint_box(painter, at(17, 273, 530, 273 + 26 + 17 * v), palette.list_frame);
    widgets::fill_rect(painter, at(18, 274, 529, 298 + 17 * v), palette.list, 0);
    widgets::fill_rect(painter, at(19, 275, 528, 299), palette.header, 0);
    for (const float line : contents.lines) widgets::fill_rect(painter, at(line, 275, line + 1, 299), palette.header_sep, 0);
    for (const TableColumn& column : contents.columns) {
        memory::winui::label(ui, x + column.x, y + 290, i18n::tr(column.title), palette.text);
    }

    const memory::Rect rows_area = at(19, 299, 527, 297 + 17 * v);
    const memory::UiId key = table_scroll_key(contents.id);
    const std::size_t first = table_first_row(ui, key, rows_area, contents.rows.size(), contents.visible);
    {
        // The block ends the clip before the bar is drawn, which reaches up to 275 beside the
        // header and would otherwise be cut at 299.
        const scroll::ClippedArea clip(ui, rows_area);
        // Tries one row more than visible, and the second test ends the loop at the last row.
        for (std::size_t k = 0; k <= contents.visible && first + k < contents.rows.size(); ++k) {
            const std::size_t index = first + k;
            const TableRow& row = contents.rows[index];
            const float top = 299 + 17 * static_cast<float>(k);
            for (std::size_t i = 0; i < row.cells.size(); ++i) {
                // A row may hold more cells than there are columns; the extra ones start at 25.
                const float cx = i < contents.columns.size() ? contents.columns[i].x : overflow_cell_x;
                const float end = cell_end(contents, cx);
                // Keyed by the row's index in the whole list, not its place on screen, so a cell
                // keeps its key while the table scrolls.
                const text_widgets::WidgetKey cell_key{contents.id, index, i};
                const memory::Rect drawn = text_widgets::winui::elided_label(
                    ui, x + cx, y + top + 12, row.cells[i], palette.text, x + end, cell_key);
                text_widgets::winui::copyable_text(ui, cut_to(drawn, rows_area), cell_key, row.cells[i], false);
            }
        }
    }
    table_scroll_bar(ui, key, at(511, 275, 528, 297 + 17 * v), contents.rows.size(), contents.visible, first);
}

}  // namespace harvel::ui::progress
