#pragma once
// The faces of text fields: background with frame and bottom line by
// state, the error frame of an invalid entry, and the keyboard-focus mark
// in the theme's "field-focus" look (line, border, ring).

#include "ui/widgets/paint/painter.h"

namespace harvel::ui::widgets {

enum class FieldState { normal, disabled, read_only };

void paint_field(const Painter& painter, const Rect& rect, FieldState state);
void paint_error_frame(const Painter& painter, const Rect& rect);
void paint_field_focus(const Painter& painter, const Rect& rect);

// Each premultiplied channel halved, rounded: the "ring" look's colour.
Colour half_strength(Colour colour);

}  // namespace harvel::ui::widgets
