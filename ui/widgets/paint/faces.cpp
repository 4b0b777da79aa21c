/*
 * Paints the faces of buttons and check boxes in the look the current theme selects.
 * `paint_button_face` picks the corner radius, then takes the glossy or the flat path with colours
 * its caller chose. `paint_check_face` instead takes its colours from the active palette by state,
 * and declines looks that it does not paint. Both read the theme afresh on every call and keep
 * nothing. Painting order matters throughout: the fill goes down first, then rings and frames, and
 * marks last.
 */
#include "ui/widgets/paint/faces.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "ui/theme/colour_math.h"
#include "ui/theme/dark_mode.h"
#include "ui/theme/publication.h"
#include "ui/widgets/paint/gradient.h"
#include "ui/widgets/paint/lines.h"

namespace harvel::ui::widgets {
namespace {

// The "button" and "check" styles in the order theme files number them.
enum ButtonLook : std::uint8_t { button_fluent = 0, button_breeze = 1, button_luna = 2, button_aero = 3, button_aqua = 4 };
// These numbers are separate from the button looks: 4 is luna here but aqua for a button, so a
// value must be compared with the constants of its own style.
enum CheckLook : std::uint8_t { check_luna = 4, check_aero = 5, check_aqua = 6 };

// A radio button is 13 points across: its face is a disc.
constexpr float radio_radius = 6.5f;
// Below this height an icon button has no room for its bottom line.
constexpr float icon_bottom_line_min_height = 14;

// None means a flat face, which is also where a number outside the known looks ends up.
std::optional<GlossLook> gloss_of_button(std::uint8_t look) {
    switch (look) {
        case button_luna: return GlossLook::luna;
        case button_aero: return GlossLook::aero;
        case button_aqua: return GlossLook::aqua;
        default: return std::nullopt;
    }
}

// A drop-down keeps the theme's general radius even in a glossy look. An icon button is limited to
// a third of its height: at 10 points high, a radius of 4 becomes 3. Only a push button follows
// the look, and an aqua one 21 points high gets 10.
float face_radius(const theme::Sizes& sizes, std::uint8_t look, FaceVariant variant, float h) {
    switch (variant) {
        case FaceVariant::drop_down: return sizes.radius;
        case FaceVariant::icon_button: return std::min(sizes.radius, std::floor(h / 3));
        case FaceVariant::push_button: break;
    }
    if (look == button_luna || look == button_aero) return sizes.radius_button;
    if (look == button_aqua) return std::floor(h * 0.5f);  // a pill
    return sizes.radius;
}

// The caller's fill is spread into gloss stops, and `colours.bottom` plays no part here. Only luna
// adds an inner ring.
void paint_glossy_face(const Painter& painter, const Rect& rect, float r, GlossLook gloss, ButtonKind kind,
                       ButtonState state, const FaceColors& colours) {
    const theme::Theme& theme = theme::current();
    const theme::Palette& palette = theme::active_palette(theme);
    const float border = theme.sizes.border;
    const auto stops = gloss_stops(gloss, colours.fill, palette.gloss);
    paint_gradient_box(painter, rect, r, r, stops);
    Colour frame = colours.border;
    if (gloss == GlossLook::luna) {
        // Zero has no alpha and so stands for no ring. Hot comes first, so a hot default button
        // shows the glow and keeps the caller's frame. At rest or open, a default button moves the
        // caller's border colour to the ring and takes the palette's ordinary frame. Pressed and
        // disabled buttons have no ring.
        Colour ring = 0;
        if (state == ButtonState::hot) {
            ring = palette.button_glow;
        } else if (state != ButtonState::pressed && state != ButtonState::disabled &&
                   kind == ButtonKind::default_button) {
            ring = colours.border;
            frame = palette.button_border;
        }
        if (theme::alpha_of(ring) != 0)
            stroke_rect(painter, shrink(rect, border), 2, ring, std::max(r - border, 0.0f));
    }
    stroke_rect(painter, rect, border, frame, r);
}

// The bottom line is one point high and goes on after the border. On a push button or drop-down
// spanning 0 to 80 it runs from 3 to 77; on an icon button it is inset by the corner radius, so it
// stays clear of the rounded corners.
void paint_flat_face(const Painter& painter, const Rect& rect, float r, FaceVariant variant,
                     const FaceColors& colours) {
    const theme::Theme& theme = theme::current();
    fill_rect(painter, rect, colours.fill, r);
    stroke_rect(painter, rect, theme.sizes.border, colours.border, r);
    float inset = 3;
    if (variant == FaceVariant::icon_button) {
        if (rect.height() < icon_bottom_line_min_height) return;
        inset = r;
    }
    paint_box(painter, {rect.x0 + inset, rect.y1 - 1, rect.x1 - inset, rect.y1}, colours.bottom);
}

Colour mix(Colour a, Colour b, float t) { return theme::mix_colors_oklab(a, b, t); }

}  // namespace

float paint_button_face(const Painter& painter, const Rect& rect, ButtonKind kind, ButtonState state,
                        const FaceColors& colours, FaceVariant variant) {
    const theme::Theme& theme = theme::current();
    const std::uint8_t look = theme.controls.button;
    const float r = face_radius(theme.sizes, look, variant, rect.height());
    painter.note_control_box(rect, true);
    if (const auto gloss = gloss_of_button(look))
        paint_glossy_face(painter, rect, r, *gloss, kind, state, colours);
    else
        paint_flat_face(painter, rect, r, variant, colours);
    return r;
}

// Open shares the normal colours. The disabled box has no fill of its own, and `paint_check_face`
// puts the palette's disabled field colour there instead.
CheckColours check_box_colours(ButtonState state) {
    const theme::Palette& palette = theme::active_palette();
    switch (state) {
        case ButtonState::hot: return {true, palette.check_hot, palette.check_border_hot};
        case ButtonState::pressed: return {true, palette.check_pressed, palette.check_border_pressed};
        case ButtonState::disabled: return {false, 0, palette.check_border_disabled};
        case ButtonState::normal:
        case ButtonState::open: break;
    }
    return {true, palette.check, palette.check_border};
}

Colour check_on_colour(ButtonState state) {
    const theme::Palette& palette = theme::active_palette();
    switch (state) {
        case ButtonState::hot: return palette.check_on_hot;
        case ButtonState::pressed: return palette.check_on_pressed;
        case ButtonState::disabled: return palette.check_on_disabled;
        case ButtonState::normal:
        case ButtonState::open: break;
    }
    return palette.check_on;
}

// The dot follows the centre of the rectangle, but the tick uses fixed offsets from the top left
// corner and does not scale. For a box at (100, 50) it runs through (103, 56), (105.5, 58.5) and
// (110, 53.5).
void paint_check_mark(const Painter& painter, const Rect& rect, bool radio, Colour mark, float stroke_width) {
    if (radio) {
        const float cx = (rect.x0 + rect.x1) / 2;
        const float cy = (rect.y0 + rect.y1) / 2;
        const GradientStop stops[] = {{0, mix(mark, theme::active_palette().gloss, 0.45f)}, {1, mark}};
        paint_gradient_box(painter, {cx - 2.5f, cy - 2.5f, cx + 2.5f, cy + 2.5f}, 2.5f, 2.5f, stops);
        return;
    }
    const Point tick[] = {{rect.x0 + 3, rect.y0 + 6}, {rect.x0 + 5.5f, rect.y0 + 8.5f}, {rect.x0 + 10, rect.y0 + 3.5f}};
    paint_polyline(painter, tick, stroke_width, mark);
}

bool paint_check_face(const Painter& painter, const Rect& rect, bool on, ButtonState state, bool radio) {
    const theme::Theme& theme = theme::current();
    const std::uint8_t look = theme.controls.check;
    // Tested before anything is painted, so on false the caller can draw its own face on an
    // untouched area.
    if (look != check_luna && look != check_aero && look != check_aqua) return false;
    const theme::Palette& palette = theme::active_palette(theme);
    const float border = theme.sizes.border;
    const float r = radio ? radio_radius : theme.sizes.radius_check;
    const bool disabled = state == ButtonState::disabled;
    const CheckColours box = check_box_colours(state);
    Colour fill = box.filled ? box.fill : palette.field_disabled;
    const Colour mark = check_on_colour(state);

    if (look == check_luna) {
        const Rect inner = shrink(rect, border);
        // The inner corner shrinks with the inset to stay parallel to the frame, and is held at 0
        // when the border is wider than the radius.
        const float ri = std::max(r - border, 0.0f);
        const GradientStop stops[] = {{0, mix(fill, box.border, 0.18f)}, {1, fill}};
        paint_gradient_box(painter, inner, ri, ri, stops);
        // The hot glow is two nested strokes, the second one point further in. A palette whose
        // glow is fully transparent skips both.
        if (state == ButtonState::hot && theme::alpha_of(palette.button_glow) != 0) {
            stroke_rect(painter, inner, border, palette.button_glow, std::max(r - 1, 0.0f));
            stroke_rect(painter, shrink(inner, 1), border, palette.button_glow, std::max(r - 2, 0.0f));
        }
        stroke_rect(painter, rect, border, box.border, r);
        if (on) paint_check_mark(painter, rect, radio, mark, 2.5f);
        return true;
    }
    if (look == check_aero) {
        fill_rect(painter, rect, palette.field, r);
        stroke_rect(painter, rect, border, box.border, r);
        // A radio that is on leaves out the inner disc, so its dot sits directly on the field.
        // Otherwise the shade is inset by 3, which leaves 7 of a radio's 13 points, hence the
        // inner radius of 3.5.
        if (!(radio && on)) {
            const float ri = radio ? 3.5f : 0.0f;
            const GradientStop stops[] = {{0, mix(fill, box.border, 0.35f)}, {1, fill}};
            paint_gradient_box(painter, shrink(rect, 3), ri, ri, stops);
        }
        if (on) {
            // A tick takes the palette's mark colour, since it lies on the shaded square; a
            // radio's dot keeps the state's "on" colour.
            const Colour box_mark = disabled ? palette.check_on_disabled : palette.check_mark;
            paint_check_mark(painter, rect, radio, radio ? mark : box_mark, 2);
        }
        return true;
    }
    // aqua
    if (on && !disabled) fill = mark;
    // An enabled control that is on has by now taken the "on" colour as its whole fill, so the
    // mark further down needs a different colour. A disabled one keeps its disabled fill.
    paint_gradient_box(painter, rect, r, r, gloss_stops(GlossLook::aqua, fill, palette.gloss));
    if (!on) {
        stroke_rect(painter, rect, border, box.border, r);
        return true;
    }
    // The frame is derived from the fill by lowering its lightness, so it follows the hot and
    // pressed colours without palette entries of its own.
    const Colour frame = disabled ? palette.check_border_disabled : theme::shift_lightness(fill, -0.15f);
    const Colour on_mark = disabled ? palette.check_on_disabled : palette.check_mark;
    stroke_rect(painter, rect, border, frame, r);
    // The radio's dot is a plain disc here, unlike the shaded one `paint_check_mark` would draw.
    if (radio)
        fill_circle(painter, {(rect.x0 + rect.x1) / 2, (rect.y0 + rect.y1) / 2}, 2.5f, on_mark);
    else
        paint_check_mark(painter, rect, false, on_mark, 2);
    return true;
}

}  // namespace harvel::ui::widgets
