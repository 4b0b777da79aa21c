#pragma once
// A rectangle of a dialog's design, relative to its pane's top-left and
// mirrored inside the pane right to left (the innermost mirror frame).

#include "ui/memory/interaction/area.h"
#include "ui/widgets/mirror/mirror_frame.h"

namespace harvel::ui::dialogs {

inline widgets::Rect design_rect(memory::Point origin, float x0, float y0, float x1, float y1) {
    const float left = widgets::mirrored_span_start(origin.x + x0, x1 - x0);
    return {left, origin.y + y0, left + (x1 - x0), origin.y + y1};
}

}  // namespace harvel::ui::dialogs
