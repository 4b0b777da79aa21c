#pragma once
// A column's filter popup, drawn every frame while it is open: check boxes
// for the values of Q, Status and Source, or a "contains" box for any
// other column. It keeps no state of its own: the checks and the text are
// read from the column's filter, and the new filter is written back at
// once, so the rows are filtered in the same frame.

#include <optional>
#include <string>
#include <vector>

#include "ui/main/list/columns.h"
#include "ui/widgets/paint/painter.h"

namespace harvel::ui::memory {
class WidgetUi;
}

namespace harvel::ui::list {

// The popup's height for a column's value list (none: the Contains form).
float popup_height(const std::optional<std::vector<std::string>>& values);

// The filter the values form writes once `selected` (in any order) are
// checked: none when every value is, else those values in list order.
ColumnFilter values_filter(const std::vector<std::string>& values, const std::vector<std::string>& selected);
// The filter the Contains form writes for its text.
ColumnFilter contains_filter(std::string text);

// Draws the popup at (x, y) (unmirrored) for the column and edits its entry
// in `filters`; true when the popup asks to be closed.
bool column_filter(memory::WidgetUi& ui, float x, float y, float height,
                   const std::optional<std::vector<std::string>>& values,
                   std::array<ColumnFilter, column_count>& filters, std::uint64_t column);

}  // namespace harvel::ui::list
