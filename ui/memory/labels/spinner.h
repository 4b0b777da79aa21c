#pragma once
// The busy spinner: a three-quarter ring turning once a second and a bit,
// drawn while some work runs; it asks for the next frame itself, so the
// window keeps repainting while it shows.

#include "ui/memory/interaction/area.h"
#include "ui/theme/colour.h"

namespace harvel::ui::memory {
class WidgetUi;
}

namespace harvel::ui::memory::winui {

void draw_spinner(WidgetUi& ui, Point centre, float radius, theme::Colour colour);

}  // namespace harvel::ui::memory::winui
