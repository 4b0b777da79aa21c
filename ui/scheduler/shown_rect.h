#pragma once
// A rectangle given in left-to-right terms as the innermost mirror frame
// shows it (itself while no frame mirrors).

#include "ui/memory/interaction/area.h"
#include "ui/widgets/mirror/mirror_frame.h"

namespace harvel::ui::scheduler {

inline memory::Rect shown_rect(const memory::Rect& rect) {
    const float x0 = widgets::mirrored_span_start(rect.x0, rect.x1 - rect.x0);
    return {x0, rect.y0, x0 + (rect.x1 - rect.x0), rect.y1};
}

inline bool right_to_left() { return widgets::mirror_span().has_value(); }

}  // namespace harvel::ui::scheduler
