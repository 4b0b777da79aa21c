#pragma once
// Small marks: the mixed-state check, the expander of trees and folder
// rows (one triangle, mirrored or not as its caller asks), the drop-down
// chevron, and the two palette colours texts take most.

#include "ui/widgets/paint/painter.h"

namespace harvel::ui::widgets {

// A 13-point box at (x, y) in "check.on" with a dash in "check.mark";
// its span mirrors.
void paint_mixed_check(const Painter& painter, float x, float y);

// A filled triangle in "text.muted": pointing right when closed, down when
// open. With `mirrored` set, inside an active frame every x reflects, so a
// closed arrow points left; the tree arrow of the torrent and grabber rows
// mirrors, the kit's expander does not.
void paint_expander(const Painter& painter, float x, float y, bool open, bool mirrored = false);

// The chevron in the control's 20-point arrow zone: at its right end, at
// its left end inside an active frame (only the side changes).
void paint_chevron(const Painter& painter, const Rect& control);

}  // namespace harvel::ui::widgets
