/*
 * Paints the check and radio marks in the look the current theme names. Both painters first hand
 * the glossy looks to paint_check_face, then draw the rest here from fills, outlines, ticks and
 * circles, in colours that depend on the button state. The theme is read on each call, so a theme
 * change shows at the next paint. check_mark_look gives the breeze branches of both painters their
 * shared colours.
 */
#include "ui/buttons/check/check_look.h"

#include <array>

#include "ui/theme/colour_math.h"
#include "ui/theme/dark_mode.h"
#include "ui/theme/publication.h"

namespace harvel::ui::buttons::winui {
namespace {

using widgets::Point;
using widgets::Rect;

// How far a checked box's fill moves toward its on colour.
constexpr float checked_fill_share = 0.3f;

using Tick = std::array<Point, 3>;
// Offsets from the box's top left corner, in a box of 13 points: the start, the low point, the
// upper end.
constexpr Tick round_tick{{{3, 6.5f}, {5.5f, 9}, {10, 4}}};       // breeze, adwaita
constexpr Tick square_tick{{{2.5f, 6.5f}, {5.5f, 9.5f}, {10.5f, 3}}};
constexpr Tick fluent_tick{{{3, 6.5f}, {5.5f, 9}, {10, 3.5f}}};

// For a box at 20, 100 the fluent tick runs through 23, 106.5, then 25.5, 109, then 30, 103.5.
void paint_tick(const widgets::Painter& painter, const Rect& box, const Tick& tick, float width, theme::Colour colour) {
    Tick placed = tick;
    for (Point& point : placed) point = {box.x0 + point.x, box.y0 + point.y};
    widgets::paint_polyline(painter, placed, width, colour);
}

// An outlined circle whose outer edge lies at the radius.
void paint_ring(const widgets::Painter& painter, Point centre, float radius, float width, theme::Colour colour) {
    painter.note("ring", {centre.x - radius, centre.y - radius, centre.x + radius, centre.y + radius}, colour);
    // Half the line's width comes off the radius, since the line is centred on its path: radius 6
    // and width 1 give 5.5. The 0 lets ImGui pick the number of segments.
    painter.list->AddCircle(ImVec2(centre.x, centre.y), radius - width / 2, colour, 0, width);
}

bool glossy(CheckLook look) { return look == CheckLook::luna || look == CheckLook::aero || look == CheckLook::aqua; }

}  // namespace

// Starts from the state's plain box colours; a checked box takes the on colour as its border, an
// unchecked one changes only while hot or pressed.
CheckColours check_mark_look(ButtonState state, bool checked) {
    CheckColours look = widgets::check_box_colours(state);
    const theme::Palette& palette = theme::active_palette();
    const bool hot_or_pressed = state == ButtonState::hot || state == ButtonState::pressed;
    if (!checked) {
        if (hot_or_pressed) look.border = palette.check_on_hot;
        return look;
    }
    const theme::Colour on = widgets::check_on_colour(state);
    // A box without a fill stays unfilled when checked; only the border and the mark tell then.
    if (look.filled) look.fill = theme::mix_colors_oklab(look.fill, on, checked_fill_share);
    look.border = on;
    return look;
}

void paint_check_box(const widgets::Painter& painter, const Rect& box, bool checked, ButtonState state) {
    const theme::Theme& theme = theme::current();
    const auto look = static_cast<CheckLook>(theme.controls.check);
    if (glossy(look)) {
        widgets::paint_check_face(painter, box, checked, state, false);
        return;
    }
    const theme::Palette& palette = theme::active_palette(theme);
    const float radius = theme.sizes.radius_check;
    const float outline_radius = widgets::whole_radius(radius);
    const float border = theme.sizes.border;
    const bool disabled = state == ButtonState::disabled;
    const theme::Colour on = widgets::check_on_colour(state);
    // Also the base of a checked box in the square look, which adds only its tick.
    const auto unchecked = [&](float width, theme::Colour edge) {
        const CheckColours colours = widgets::check_box_colours(state);
        if (colours.filled) widgets::fill_rect(painter, box, colours.fill, radius);
        widgets::stroke_rect(painter, box, width, edge, outline_radius);
    };
    switch (look) {
        case CheckLook::breeze: {
            const CheckColours colours = check_mark_look(state, checked);
            if (colours.filled) widgets::fill_rect(painter, box, colours.fill, radius);
            widgets::stroke_rect(painter, box, border, colours.border, outline_radius);
            if (checked)
                paint_tick(painter, box, round_tick, 2, disabled ? palette.check_on_disabled : palette.check_mark);
            return;
        }
        case CheckLook::adwaita:
            // The outline is 2 wide here whatever the theme's border; a checked box is a solid
            // fill without an outline.
            if (!checked) return unchecked(2, widgets::check_box_colours(state).border);
            widgets::fill_rect(painter, box, on, radius);
            paint_tick(painter, box, round_tick, 2, palette.check_mark);
            return;
        case CheckLook::square: {
            const bool hot_or_pressed = state == ButtonState::hot || state == ButtonState::pressed;
            unchecked(border, hot_or_pressed ? palette.accent : widgets::check_box_colours(state).border);
            if (checked) paint_tick(painter, box, square_tick, 2, on);
            return;
        }
        // Takes each look that has no case of its own, so a look added to the enum paints like
        // this until it gets one.
        default:
            if (!checked) return unchecked(border, widgets::check_box_colours(state).border);
            widgets::fill_rect(painter, box, on, radius);
            paint_tick(painter, box, fluent_tick, 1.4f, palette.check_mark);
            return;
    }
}

void paint_radio_mark(const widgets::Painter& painter, const Rect& box, bool chosen, ButtonState state) {
    const theme::Theme& theme = theme::current();
    const auto look = static_cast<CheckLook>(theme.controls.check);
    if (glossy(look)) {
        widgets::paint_check_face(painter, box, chosen, state, true);
        return;
    }
    const theme::Palette& palette = theme::active_palette(theme);
    // The middle of the 13-point box, so the chosen disc of radius 6.5 reaches its edges.
    const Point centre{box.x0 + 6.5f, box.y0 + 6.5f};
    const bool disabled = state == ButtonState::disabled;
    if (look == CheckLook::breeze) {
        const CheckColours colours = check_mark_look(state, chosen);
        if (colours.filled) widgets::fill_circle(painter, centre, 6, colours.fill);
        paint_ring(painter, centre, 6, 1, colours.border);
        if (chosen) widgets::fill_circle(painter, centre, 2.5f, disabled ? palette.check_on_disabled : palette.check_mark);
        return;
    }
    if (chosen) {
        widgets::fill_circle(painter, centre, 6.5f, widgets::check_on_colour(state));
        // The dot grows under the pointer and shrinks while pressed; at rest and disabled it is
        // 2.6.
        const float dot = state == ButtonState::hot ? 3.1f : state == ButtonState::pressed ? 2.1f : 2.6f;
        widgets::fill_circle(painter, centre, dot, palette.check_mark);
        return;
    }
    const CheckColours colours = widgets::check_box_colours(state);
    if (colours.filled) widgets::fill_circle(painter, centre, 6, colours.fill);
    if (look == CheckLook::adwaita) {
        paint_ring(painter, centre, 5.5f, 2, colours.border);
        return;
    }
    paint_ring(painter, centre, 6, 1, colours.border);
    // A press previews the dot at the size a pressed chosen button has, 2.1, in the border's
    // colour; adwaita has returned before this.
    if (state == ButtonState::pressed) widgets::fill_circle(painter, centre, 2.1f, colours.border);
}

}  // namespace harvel::ui::buttons::winui
