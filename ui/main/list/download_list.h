#pragma once
// The main window's download list, drawn once a frame from the rows the
// application hands in (already filtered and sorted): the frame, the
// column header, the rows and the open filter popup. What the user did
// comes back in `ListOutcome`; the arrangement, the filters and the drag
// live in the caller's `ListView`, changed in place.

#include <cstdint>
#include <optional>
#include <span>

#include "ui/main/list/rows.h"
#include "ui/main/list/selection_rules.h"

namespace harvel::ui::memory {
class WidgetUi;
}

namespace harvel::ui::list {

struct ListContextMenu {
    enum class Kind : std::uint8_t { none, empty_area, row };
    Kind kind = Kind::none;
    std::size_t row = 0;
    float x = 0, y = 0;
};

struct ListOutcome {
    std::optional<std::size_t> double_clicked;
    std::optional<std::size_t> enter_row;
    std::optional<std::size_t> alt_enter_row;
    ListContextMenu context_menu;
    SelectionAction selection;
    std::optional<Rect> rows_area;  // the body, where the rows lie, every frame
    bool sort_changed = false;
    bool columns_changed = false;  // widths or order: the layout to save changed
    std::optional<widgets::Point> header_context;
};

// The list's geometry at this rectangle with the theme's sizes.
ListGeometry list_geometry_of(const Rect& rect);
// The frame's geometry with the scroll bars `rows` rows and the view's
// columns need.
ListGeometry list_geometry_of(const Rect& rect, const ListView& view, std::size_t rows);

void download_list(ListOutcome& outcome, memory::WidgetUi& ui, const Rect& rect, ListView& view,
                   std::span<const ListRow> rows, std::span<const std::uint8_t> selection,
                   std::optional<std::size_t> focused, const StatusDetail& status_detail);

}  // namespace harvel::ui::list
