#include "ui/main/list/download_list.h"

#include "ui/main/list/cells.h"
#include "ui/main/list/filter_popup.h"
#include "ui/main/list/header.h"
#include "ui/memory/widget_ui.h"
#include "ui/theme/dark_mode.h"
#include "ui/theme/publication.h"

namespace harvel::ui::list {
namespace {

void paint_frame(memory::WidgetUi& ui, const Rect& rect) {
    const theme::Palette& palette = theme::active_palette();
    widgets::paint_raw_box(ui.painter(), mirrored(rect), palette.list_frame);
    widgets::paint_raw_box(ui.painter(), mirrored(Rect{rect.x0 + 1, rect.y0 + 1, rect.x1 - 1, rect.y1 - 1}),
                           palette.list);
}

}  // namespace

ListGeometry list_geometry_of(const Rect& rect) {
    const theme::Sizes& sizes = theme::current().sizes;
    return list_geometry(rect, sizes.list_header, sizes.list_row, false);
}

void download_list(ListOutcome& outcome, memory::WidgetUi& ui, const Rect& rect, ListView& view,
                   std::span<const ListRow> rows, std::span<const std::uint8_t> selection,
                   std::optional<std::size_t> focused, const StatusDetail& status_detail) {
    outcome = {};
    const ListGeometry geometry = list_geometry_of(rect);
    paint_frame(ui, rect);
    keep_widths(ui, view);
    const HeaderAnswer header = column_header(ui, geometry, view, rows);
    outcome.sort_changed = header.sort_changed;
    outcome.columns_changed = header.columns_changed;
    outcome.header_context = header.context;

    paint_rows(ui, geometry, view, RowsShown{.rows = rows, .selection = selection, .focused = focused,
                                             .status_detail = status_detail});
    paint_column_lines(ui, geometry, view, rows.size());
    if (view.popup.open) {
        // The rows' text lies under the popup.
        ui.draw_text_now();
        const std::uint64_t column = view.popup.column;
        const auto values = filter_values(column);
        const ColumnFilter before = view.filters[column];
        if (column_filter(ui, view.popup.x, view.popup.y, popup_height(values), values, view.filters, column)) {
            view.popup.open = false;
        }
        if (view.filters[column] != before) ui.request_frame_after(0);
    }
    paint_ghost_column(ui, geometry, view);
}

}  // namespace harvel::ui::list
