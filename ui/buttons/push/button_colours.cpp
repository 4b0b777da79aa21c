/*
 * Picks a button's four colours from the palette in two ways: accent buttons and Aqua's default
 * button use the accent set, the rest combine a border pair chosen by kind with a fill and text
 * chosen by state. The short overload supplies the published theme, and button_state derives the
 * state from a control's response.
 */
#include "ui/buttons/push/button_colours.h"

#include "ui/theme/colour_math.h"
#include "ui/theme/dark_mode.h"
#include "ui/theme/publication.h"

namespace harvel::ui::buttons::winui {
namespace {

// Aqua's default button darkens its fill this much for its edge (OKLab).
constexpr float aqua_default_edge = -0.12f;

// States other than hot and pressed share the plain accent fill.
theme::Colour accent_fill(ButtonState state, const theme::Palette& p) {
    switch (state) {
        case ButtonState::hot: return p.button_accent_hot;
        case ButtonState::pressed: return p.button_accent_pressed;
        default: return p.button_accent;
    }
}

}  // namespace

// Kind and state are separate inputs: the disabled kind sets the edges, the disabled state the
// fill and text. A caller has to pass both for a wholly disabled look.
ButtonColours button_colours(ButtonKind kind, ButtonState state, const theme::Palette& p, ButtonLook look) {
    const bool pressed = state == ButtonState::pressed;
    const bool aqua_default = look == ButtonLook::aqua && kind == ButtonKind::default_button;
    if (aqua_default || kind == ButtonKind::accent) {
        const theme::Colour fill = accent_fill(state, p);
        return ButtonColours{
            .fill = fill,
            .border = aqua_default ? theme::shift_lightness(fill, aqua_default_edge) : fill,
            .bottom = pressed ? fill : p.button_accent_bottom,
            .text = pressed ? p.button_accent_text_pressed : p.button_accent_text,
        };
    }
    // e1 is the border and e2 the bottom line; they differ only until a later step sets both to
    // one colour.
    theme::Colour e1 = p.button_border;
    theme::Colour e2 = p.button_bottom;
    if (kind == ButtonKind::default_button) {
        e1 = p.button_default_border;
        e2 = p.button_default_bottom;
    } else if (kind == ButtonKind::disabled) {
        e1 = e2 = p.button_disabled_border;
    }
    // Comes after the choice by kind because it replaces it: in these two looks a hot or pressed
    // default button loses its own border colours to the accent.
    if ((look == ButtonLook::breeze || look == ButtonLook::aero) &&
        (state == ButtonState::hot || pressed)) {
        e1 = e2 = p.accent;
    }
    theme::Colour fill = p.button;
    theme::Colour text = p.button_text;
    if (state == ButtonState::disabled) {
        fill = p.button_disabled;
        text = p.text_disabled;
    } else if (pressed) {
        fill = p.button_pressed;
        text = p.button_text_pressed;
    } else if (state == ButtonState::hot) {
        fill = p.button_hot;
    }
    // A pressed face has its bottom line in the border colour, so the edge is the same all round.
    return ButtonColours{.fill = fill, .border = e1, .bottom = pressed ? e1 : e2, .text = text};
}

ButtonColours button_colours(ButtonKind kind, ButtonState state) {
    const theme::Theme& theme = theme::current();
    return button_colours(kind, state, theme::active_palette(theme), static_cast<ButtonLook>(theme.controls.button));
}

// A control still held after the pointer has left it is drawn normal, not pressed, and turns
// pressed again when the pointer comes back.
ButtonState button_state(const memory::Response& response, bool enabled) {
    if (!enabled) return ButtonState::disabled;
    if (response.held && response.hovered) return ButtonState::pressed;
    if (response.hovered) return ButtonState::hot;
    return ButtonState::normal;
}

}  // namespace harvel::ui::buttons::winui
