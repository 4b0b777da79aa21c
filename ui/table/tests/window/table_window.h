#pragma once
// The table's demo dialog: a framed table of 10,000 rows at the top (the
// first focusable widget, so Tab reaches it first), a read-only box with a
// long path, a read-only box with a file icon, a cut label and a copyable
// address. It reports on stdout what the user did: "selected N" when the
// selection moves, "top N" when the table scrolls, and once the palette's
// colours the probes look for.

#include <cstdint>

#include "ui/memory/widget_ui.h"
#include "ui/table/row_list.h"

namespace harvel::ui::table::testing {

inline constexpr float dialog_width = 560;
inline constexpr float dialog_height = 420;
inline constexpr std::uint64_t demo_rows = 10000;
// The table's outer rect in left-to-right terms: 15 rows of 17 points.
inline constexpr Rect table_rect{20, 30, 380, 30 + 4 + 15 * 17};
inline constexpr Rect path_box{100, 300, 380, 321};

struct DemoState {
    RowListState table;
    std::uint64_t reported_top = 0;
    bool colours_told = false;
};

void table_dialog(memory::WidgetUi& ui, DemoState& state, bool persian);

}  // namespace harvel::ui::table::testing
