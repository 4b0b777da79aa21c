#pragma once
// How far a scroll pane's content offsets must grow so a widget shows
// inside the viewport, with 4 points to spare on the side it comes in from
// (never so far that its start leaves the viewport). Right to left, the x
// amount is negated: the pane's offsets run the other way there.

#include "ui/widgets/paint/painter.h"

namespace harvel::ui::memory {

inline constexpr float reveal_margin = 4;  // points

widgets::Point reveal_delta(const widgets::Rect& widget, const widgets::Rect& viewport, bool right_to_left);

}  // namespace harvel::ui::memory
