#pragma once
// The list's rows for one frame: only the slots in view (plus one) are
// drawn, each row described to the screen reader, with its selection,
// focus dots, cells in their own reading direction, the Web/Torrent chip,
// red Status and Description on errors, the grid and the cells' tips.

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>

#include "ui/main/list/geometry.h"
#include "ui/memory/state/ui_id.h"

namespace harvel::ui::memory {
class WidgetUi;
}

namespace harvel::ui::list {

// The Status cell's tip detail of a row (empty when there is none).
using StatusDetail = std::function<std::string(std::size_t row)>;

struct RowsShown {
    std::span<const ListRow> rows;
    std::span<const std::uint8_t> selection;  // non-zero: selected; past the end: not
    std::optional<std::size_t> focused;
    StatusDetail status_detail;
};

bool row_selected(const RowsShown& shown, std::size_t row);

// The list's area and screen-reader node ("download-list"), and a row's
// node ("download-row" and its index), a child of the list's.
memory::UiId list_node_id();
memory::UiId row_node_id(std::size_t index);
// The row's screen-reader node alone: for the rows around the view that
// are not drawn. `rect` is where the row would lie, unmirrored.
void describe_row_node(memory::WidgetUi& ui, const ListView& view, const RowsShown& shown, std::size_t index,
                       const Rect& rect, bool selected);

void paint_rows(memory::WidgetUi& ui, const ListGeometry& geometry, const ListView& view, const RowsShown& shown);
// The vertical grid lines at every shown column's right edge.
void paint_column_lines(memory::WidgetUi& ui, const ListGeometry& geometry, const ListView& view,
                        std::size_t row_count);

}  // namespace harvel::ui::list
