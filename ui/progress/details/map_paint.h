#pragma once
// The framed box the segment map and the pieces bar share, (17, top) to
// (529, top + 14) with its 13 background lines, and the painting of a run
// of its columns in one of the theme's 13-shade gradients, one line per
// shade. Positions from the content's top-left, mirrored right to left.

#include "ui/memory/interaction/area.h"
#include "ui/theme/palette.h"

namespace harvel::ui::memory {
class WidgetUi;
}

namespace harvel::ui::progress {

void map_box(memory::WidgetUi& ui, memory::Point origin, float top);

// Columns [from, to] of the box at `top`.
void paint_columns(memory::WidgetUi& ui, memory::Point origin, float top, int from, int to, const theme::Ramp& ramp);

}  // namespace harvel::ui::progress
