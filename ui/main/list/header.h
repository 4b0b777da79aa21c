#pragma once
// The list's column header for one frame: the user resizes a column by its
// edge, moves it by dragging (ghost column and drop marker), fits it with a
// double-click on the edge, sorts by a click on its title and opens its
// filter popup by its funnel; then the header is drawn. Changes go into the
// `ListView` at once.

#include <optional>
#include <span>

#include "ui/main/list/geometry.h"

namespace harvel::ui::memory {
class WidgetUi;
}

namespace harvel::ui::list {

struct HeaderAnswer {
    bool sort_changed = false;
    bool columns_changed = false;          // widths or order: the layout to save changed
    std::optional<widgets::Point> context;  // a secondary click on the header, for the column menu
};

// The widths the language and the Status texts ask for, every frame before
// anything is laid out.
void keep_widths(memory::WidgetUi& ui, ListView& view);

HeaderAnswer column_header(memory::WidgetUi& ui, const ListGeometry& geometry, ListView& view,
                           std::span<const ListRow> rows);
// The moved column over everything, while one is dragged.
void paint_ghost_column(memory::WidgetUi& ui, const ListGeometry& geometry, const ListView& view);

}  // namespace harvel::ui::list
