/*
 * Strokes one accent-coloured border along the given area, looking the palette up anew on each
 * call.
 */
#include "ui/droptarget/drag_frame.h"

#include "ui/theme/dark_mode.h"

namespace harvel::ui::droptarget {

void paint_drag_frame(const widgets::Painter& painter, const widgets::Rect& area) {
    widgets::stroke_rect(painter, area, drag_frame_width, theme::active_palette().accent, 0);
}

}  // namespace harvel::ui::droptarget
