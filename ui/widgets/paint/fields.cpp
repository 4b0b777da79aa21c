/*
 * Paints a text field in layers with the theme that is current at the call. paint_field lays the
 * fill, then the frame, then the bottom line, each over the last. The error frame and the focus
 * mark are separate calls, so a caller that wants them on top makes them after paint_field.
 * Nothing is kept between calls.
 */
#include "ui/widgets/paint/fields.h"

#include "ui/theme/dark_mode.h"
#include "ui/theme/publication.h"
#include "ui/widgets/paint/lines.h"

namespace harvel::ui::widgets {
namespace {

// The "field-focus" styles in the order theme files number them.
enum FieldFocusLook : std::uint8_t { focus_line = 0, focus_border = 1, focus_ring = 2 };

struct FieldColours {
    Colour fill, frame, bottom;
};

FieldColours field_colours(const theme::Palette& palette, FieldState state) {
    switch (state) {
        case FieldState::disabled:
            // The bottom line repeats the frame's colour, so only a normal field shows a distinct
            // one.
            return {palette.field_disabled, palette.field_disabled_border, palette.field_disabled_border};
        case FieldState::read_only:
            return {palette.field_readonly, palette.field_readonly_border, palette.field_readonly_border};
        case FieldState::normal:
            break;
    }
    return {palette.field, palette.field_border, palette.field_bottom};
}

}  // namespace

Colour half_strength(Colour colour) {
    Colour out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        // The shift binds tighter than the mask, so this takes one byte, alpha included.
        const float c = static_cast<float>(colour >> shift & 0xff);
        // The cast truncates, so adding 0.5 first rounds halves up: 201 becomes 101, 3 becomes 2
        // and 255 becomes 128.
        out |= static_cast<Colour>(c * 0.5f + 0.5f) << shift;
    }
    return out;
}

void paint_field(const Painter& painter, const Rect& rect, FieldState state) {
    const theme::Theme& theme = theme::current();
    const FieldColours colours = field_colours(theme::active_palette(theme), state);
    const float r = theme.sizes.radius;
    painter.note_control_box(rect, false);
    fill_rect(painter, rect, colours.fill, r);
    stroke_rect(painter, rect, theme.sizes.border, colours.frame, r);
    // Inset by the radius to stay clear of the round corners: with radius 3, a field from 10 to
    // 110 gets its line from 13 to 107.
    paint_box(painter, {rect.x0 + r, rect.y1 - 1, rect.x1 - r, rect.y1}, colours.bottom);
}

void paint_error_frame(const Painter& painter, const Rect& rect) {
    const theme::Theme& theme = theme::current();
    stroke_rect(painter, rect, theme.sizes.border, theme::active_palette(theme).error, theme.sizes.radius);
}

void paint_field_focus(const Painter& painter, const Rect& rect) {
    const theme::Theme& theme = theme::current();
    const theme::Palette& palette = theme::active_palette(theme);
    const float r = theme.sizes.radius;
    const float a = theme.sizes.focus_line;
    switch (theme.controls.field_focus) {
        case focus_border:
            stroke_rect(painter, rect, theme.sizes.border, palette.accent, r);
            return;
        case focus_ring:
            stroke_rect(painter, rect, 2, half_strength(palette.accent), r);
            return;
        // Besides focus_line, any number without a look of its own ends here and gets the line.
        default:
            break;
    }
    if (palette.focus_line_straight) {
        paint_box(painter, {rect.x0 + 1, rect.y1 - a, rect.x1 - 1, rect.y1}, palette.accent);
        return;
    }
    // The whole rounded field, cut to its bottom band, so the line follows
    // the rounded corners.
    with_clip(painter, {rect.x0, rect.y1 - a, rect.x1, rect.y1}, [&] { fill_rect(painter, rect, palette.accent, r); });
}

}  // namespace harvel::ui::widgets
