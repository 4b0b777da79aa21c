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

namespace harvel::ui::memory {
class WidgetUi;
}

namespace harvel::ui::list {

struct ListOutcome {
    bool sort_changed = false;
    bool columns_changed = false;  // widths or order: the layout to save changed
    std::optional<widgets::Point> header_context;
};

// The list's geometry at this rectangle with the theme's sizes.
ListGeometry list_geometry_of(const Rect& rect);

void download_list(ListOutcome& outcome, memory::WidgetUi& ui, const Rect& rect, ListView& view,
                   std::span<const ListRow> rows, std::span<const std::uint8_t> selection,
                   std::optional<std::size_t> focused, const StatusDetail& status_detail);

}  // namespace harvel::ui::list
