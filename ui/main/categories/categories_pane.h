#pragma once
// The categories pane: the framed "Categories" tree at the main window's
// left edge, with its caption and close button, dotted tree lines, bitmap
// or triangle expanders, row icons with emblems, counts, the selected row,
// the keyboard-focus rectangle and its own scroll bars. Which rows exist,
// which is selected and expanded, and what a choice does belong to the
// main window: the pane answers one `TreeEvent` a frame and keeps only its
// two scroll offsets, under "tree-scroll" (rows, then points).

#include <span>

#include "ui/main/categories/tree_rows.h"
#include "ui/memory/state/ui_id.h"

namespace harvel::ui::memory {
class WidgetUi;
}

namespace harvel::ui::chrome {

// The kept offsets: first the row shown at the top, then the points
// scrolled to the right.
memory::UiId tree_scroll_id();

// (left, top) is the window's content origin; the frame starts 90 points
// down (under the menu bar and the toolbar) and 6 in, and ends at `bottom`
// and `right`. `focused`: the tree has the keyboard focus.
TreeEvent categories_pane(memory::WidgetUi& ui, float left, float top, float bottom, float right,
                          std::span<const TreeRow> rows, bool focused);

}  // namespace harvel::ui::chrome
