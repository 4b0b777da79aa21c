#pragma once
// The add-torrent dialog's file tree: per row an expander (folders), a
// check box with its mixed look, the folder's or file's icon, the name cut
// before the size with its tip, and the size at the right, muted for a
// folder row that is not selected.

#include <vector>

#include "model/torrent_files/file_node.h"
#include "ui/dialog_tables/reactions/reactions.h"
#include "ui/table/row_list.h"

namespace harvel::ui::dialog_tables::torrentdlg {

inline constexpr float tree_row_height = 17;

// Draws the listed nodes; the painter fills `slots` (emptied by the caller).
table::RowListOutput file_tree_table(memory::WidgetUi& ui, const memory::Rect& rect, const model::FileTree& tree,
                                     const std::vector<std::size_t>& listed, table::RowListState& state,
                                     TreeSlots& slots);

}  // namespace harvel::ui::dialog_tables::torrentdlg
