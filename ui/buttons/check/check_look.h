#pragma once
// Check boxes and radio buttons as the theme's check look paints them: the
// colours of a checked box by state (mixed toward the "check.on" colours in
// OKLab), the 13-point box with its tick and the round mark with its dot.
// The glossy looks (luna, aero, aqua) are the kit's check faces; the flat
// ones are drawn here.

#include <cstdint>

#include "ui/widgets/paint/faces.h"

namespace harvel::ui::buttons::winui {

using widgets::ButtonState;
using widgets::CheckColours;

// The "check" look, as theme files number it.
enum class CheckLook : std::uint8_t { fluent = 0, square = 1, adwaita = 2, breeze = 3, luna = 4, aero = 5, aqua = 6 };

inline constexpr float check_box_size = 13;  // points

// Unchecked: the unchecked colours, the border "check.on.hot" when hot or
// pressed. Checked: the border is the state's on colour, a fill moves 30 %
// of the way toward it; a disabled box stays unfilled.
CheckColours check_mark_look(ButtonState state, bool checked);

// The box at its top-left corner, 13 × 13 points.
void paint_check_box(const widgets::Painter& painter, const widgets::Rect& box, bool checked, ButtonState state);
void paint_radio_mark(const widgets::Painter& painter, const widgets::Rect& box, bool chosen, ButtonState state);

}  // namespace harvel::ui::buttons::winui
