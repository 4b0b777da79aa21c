#pragma once
// Button and check faces in the theme's looks. Push buttons, icon buttons
// and drop-down faces are flat (fluent, breeze and every other look) or
// glossy (luna, aero, aqua); check boxes and radio buttons are painted
// here only in the glossy check looks, the flat ones by the check box.

#include <cstdint>

#include "ui/widgets/paint/painter.h"

namespace harvel::ui::widgets {

// Given by the caller, one byte each, as every button-like control keeps them.
enum class ButtonKind : std::uint8_t { normal = 0, default_button = 1, disabled = 2, accent = 3 };
enum class ButtonState : std::uint8_t { normal = 0, hot = 1, pressed = 2, open = 3, disabled = 4 };

struct FaceColors {
    Colour fill = 0;
    Colour border = 0;
    Colour bottom = 0;
};

enum class FaceVariant { push_button, icon_button, drop_down };

// Returns the corner radius it used.
float paint_button_face(const Painter& painter, const Rect& rect, ButtonKind kind, ButtonState state,
                        const FaceColors& colours, FaceVariant variant);

// An unchecked box's colours by state; only the disabled one is unfilled.
struct CheckColours {
    bool filled = true;
    Colour fill = 0;
    Colour border = 0;
};
CheckColours check_box_colours(ButtonState state);
// "check.on" of the state: hot, pressed and disabled have their own.
Colour check_on_colour(ButtonState state);

// False, and nothing painted, unless the "check" look is luna, aero or aqua.
bool paint_check_face(const Painter& painter, const Rect& rect, bool on, ButtonState state, bool radio);

// A radio's glossy dot at the centre, or a box's tick, in `mark`.
void paint_check_mark(const Painter& painter, const Rect& rect, bool radio, Colour mark, float stroke_width);

}  // namespace harvel::ui::widgets
