#pragma once
// A torrent's file tree, as the add-torrent dialog and a torrent's
// "Torrent files" window show it: per row an expander (folders), a check
// box with its mixed look, the folder's or file's icon, the name cut before
// the size with its tip, the size, muted for a folder row that is not
// selected, and, when the caller has them, each node's progress at the
// right. The frame and the header with the column names go around it.

#include <span>
#include <string>
#include <vector>

#include "model/torrent_files/file_node.h"
#include "ui/dialog_tables/reactions/reactions.h"
#include "ui/table/row_list.h"

namespace harvel::ui::dialog_tables::torrentdlg {

inline constexpr float tree_row_height = 17;

inline constexpr float tree_header_height = 20;
inline constexpr float tree_progress_width = 64;

// The framed box from (left, top) to (right, bottom) in the body's design
// points from `origin`, its header naming "Name", "Size" and, with
// `progress`, "Done"; the rows' rectangle inside it.
widgets::Rect file_tree_frame(memory::WidgetUi& ui, memory::Point origin, float left, float top, float right,
                              float bottom, bool progress);

// Draws the listed nodes; the painter fills `slots` (emptied by the caller).
// `progress`: none, or one text per node of the tree.
table::RowListOutput file_tree_table(memory::WidgetUi& ui, const memory::Rect& rect, const model::FileTree& tree,
                                     const std::vector<std::size_t>& listed, table::RowListState& state,
                                     TreeSlots& slots, std::span<const std::string> progress = {});

}  // namespace harvel::ui::dialog_tables::torrentdlg
