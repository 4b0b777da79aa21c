#pragma once
// The frame a window draws over its drop area while an accepted drag is
// over it: two points wide, inside the area, in the theme's accent.

#include "ui/widgets/paint/painter.h"

namespace harvel::ui::droptarget {

inline constexpr float drag_frame_width = 2;

void paint_drag_frame(const widgets::Painter& painter, const widgets::Rect& area);

}  // namespace harvel::ui::droptarget
