#pragma once
// The link grabber's table: package rows (expander, tri-state box, folder
// icon, name, "(n files, size)" muted) and, under an expanded package,
// its link rows (box, file icon, name, size, the check's state coloured
// by its outcome). The columns are the header's: the Size column's right
// edge and the Status column's left edge.

#include <vector>

#include "model/grabber/grabber_links.h"
#include "model/grabber/kept_rows.h"
#include "ui/dialog_tables/reactions/reactions.h"
#include "ui/table/row_list.h"

namespace harvel::ui::dialog_tables::grabber {

struct GrabberColumns {
    float size_right = 0;
    float status_x = 0;
};
// The columns from the list frame's inner right edge.
GrabberColumns grabber_columns(float inner_right);

// The package row's "(n files, size)" text.
std::string package_text(const model::grabber::PackageCounts& counts);

// `rows` and `counts` are this frame's (a grabber's kept rows, or
// grabber_rows); only the rows in view are read. The painter fills `slots`.
table::RowListOutput links_table(memory::WidgetUi& ui, const memory::Rect& rect, const GrabberState& state,
                                 model::grabber::RowsAt rows, const std::vector<model::grabber::PackageCounts>& counts,
                                 table::RowListState& table_state, GrabberSlots& slots);
inline table::RowListOutput links_table(memory::WidgetUi& ui, const memory::Rect& rect, const GrabberState& state,
                                        const model::grabber::GrabberRows& shown, table::RowListState& table_state,
                                        GrabberSlots& slots) {
    return links_table(ui, rect, state, shown.rows, shown.counts, table_state, slots);
}

}  // namespace harvel::ui::dialog_tables::grabber
