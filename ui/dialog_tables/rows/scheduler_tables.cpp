// The scheduler's table rows; see scheduler_tables.h.

#include "ui/dialog_tables/rows/scheduler_tables.h"

#include "i18n/bidi.h"
#include "i18n/tr.h"
#include "ui/dialog_tables/rows/row_parts.h"
#include "ui/row_icon/row_icon.h"
#include "ui/text_widgets/cut_labels.h"
#include "ui/theme/dark_mode.h"
#include "ui/widgets/paint/lines.h"

namespace harvel::ui::dialog_tables::scheduler {

// Draws the scheduler's two lists through row_list, whose callback paints one row and sets the
// label spoken for it. The files table places its cells by the fixed queue_file_columns, counted
// from the page's left edge and not from the row's. The queue tree has one row more than there are
// queues, and its text and icon helpers both treat an index past the last queue as that extra row.
table::RowListOutput queue_files_table(memory::WidgetUi& ui, const memory::Rect& rect, float page_left,
                                       const std::vector<QueueFileCells>& rows, table::RowListState& state) {
    return table::winui::row_list(ui, "sched-files", rect, rows.size(), 17, state, [&](table::RowContext& row) {
        const QueueFileCells& cells = rows[row.row];
        const float top = row.rect.y0;
        const theme::Colour grid = theme::active_palette().grid;
        widgets::paint_separator(row.painter, row.rect.x0, top + 16, row.rect.x1, top + 16, grid);
        std::string label;
        for (std::size_t c = 0; c < cells.size(); ++c) {
            // With page_left 10 the size column runs from 431 to 498: its text starts at 437 and
            // is cut at 495, clear of the grid line at 498.
            const float left = page_left + queue_file_columns[c].left;
            const float right = page_left + queue_file_columns[c].right;
            widgets::paint_separator(row.painter, right, top, right, top + 16, grid);
            float x = left + 6;
            std::string text = cells[c];
            if (c == 0) {
                // The icon is keyed by the plain name, so this has to come before isolate_auto
                // changes the text. The name then starts at 24: 4 before the icon, 16 for it and 4
                // after.
                rows::file_type_icon(row.painter, platform::file_icon_key(text), left + 4, top);
                x = left + 24;
                text = i18n::isolate_auto(text);
            }
            // The cell's tip key: ("sched-cell", row, the column's left x).
            const memory::Rect shown = text_widgets::winui::elided_label(
                row.ui, x, top + 12, text, row.text_colour, right - 3,
                text_widgets::WidgetKey("sched-cell", row.row, static_cast<std::uint64_t>(left)));
            (void)shown;
            // An empty cell has had its grid line drawn by now and is left out of the label only,
            // so an unknown size gives "a.zip, Paused, 0:10" without a doubled comma. The label
            // takes the raw cell, not the isolated text.
            if (cells[c].empty()) continue;
            if (!label.empty()) label += ", ";
            label += cells[c];
        }
        row.label = label;
    });
}

std::string queue_tree_text(const std::vector<model::Queue>& queues, std::size_t row) {
    // With two queues, rows 0 and 1 are the queues and row 2 is the limits; with no queues, row 0
    // is the limits.
    return row < queues.size() ? i18n::tr(queues[row].name) : i18n::tr("Download limits");
}

std::string queue_tree_icon(const std::vector<model::Queue>& queues, std::size_t row) {
    // The range is checked before the queue is read, since the row after the queues has no element
    // behind it.
    if (row >= queues.size()) return "folder_delete";
    return queues[row].sync ? "folder_link" : "folder";
}

table::RowListOutput queue_tree_table(memory::WidgetUi& ui, const memory::Rect& rect,
                                      const std::vector<model::Queue>& queues, table::RowListState& state) {
    return table::winui::row_list(ui, "sched-tree", rect, queues.size() + 1, 16, state, [&](table::RowContext& row) {
        const std::string text = queue_tree_text(queues, row.row);
        row_icon::winui::draw_row_icon(row.ui, row.painter, row_icon::StaticIcon{queue_tree_icon(queues, row.row)},
                                       row.rect.x0 + 4, row.rect.y0);
        rows::cell(row.ui, row.rect.x0 + 24, row.rect.y0 + 11, text, row.text_colour, row.rect.x1 - 3,
                   "sched-tree-full", row.row);
        row.label = text;
    });
}

}  // namespace harvel::ui::dialog_tables::scheduler
