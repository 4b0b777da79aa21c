#pragma once
// The colours of a button-like control by its kind and state in the
// theme's button look: the face's fill, border and bottom line and the
// caption's colour. Push buttons, icon buttons and drop-down faces share
// them; the face painter reads the first three.

#include <cstdint>

#include "ui/theme/palette.h"
#include "ui/widgets/paint/faces.h"
#include "ui/memory/interaction/area.h"

namespace harvel::ui::buttons::winui {

using widgets::ButtonKind;
using widgets::ButtonState;

// The "button" look, as theme files number it.
enum class ButtonLook : std::uint8_t { fluent = 0, breeze = 1, luna = 2, aero = 3, aqua = 4 };

struct ButtonColours {
    theme::Colour fill = 0;
    theme::Colour border = 0;
    theme::Colour bottom = 0;
    theme::Colour text = 0;
    widgets::FaceColors face() const { return {fill, border, bottom}; }
    bool operator==(const ButtonColours&) const = default;
};

ButtonColours button_colours(ButtonKind kind, ButtonState state, const theme::Palette& palette, ButtonLook look);
// With the published theme's palette and look.
ButtonColours button_colours(ButtonKind kind, ButtonState state);

// Pressed while held on it with the pointer over it, else hot while
// hovered, else normal; a disabled control is always disabled.
ButtonState button_state(const memory::Response& response, bool enabled);

}  // namespace harvel::ui::buttons::winui
