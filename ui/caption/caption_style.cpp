/*
 * Maps the theme's look index to a fixed row of measures and picks the caption's colour by whether
 * the window is active. Nothing is kept here but the environment switch, so each call asks the
 * theme again.
 */
#include "ui/caption/caption_style.h"

#include <cstdlib>

#include "ui/memory/input/window_queries.h"
#include "ui/theme/dark_mode.h"
#include "ui/theme/publication.h"

namespace harvel::ui::caption {

CaptionStyle caption_style_of(std::uint8_t look) {
    using enum CaptionShape;
    // The rows are positional and follow the field order of CaptionStyle: a field moved or
    // inserted there changes the meaning of the numbers in every row, often without a compile
    // error.
    switch (look) {
        case 1:  // metro
            return {slots, 0, 46, 46, 0, 0, 0, true, true, false, false, false, GlyphSet::flat};
        case 2:  // adwaita
            return {round, 24, 30, 30, 4, 0, 0, false, true, true, false, false, GlyphSet::flat};
        case 3:  // breeze
            return {round, 18, 26, 26, 4, 0, 0, true, true, false, true, false, GlyphSet::flat};
        case 4:  // luna
            return {slots, 0, 23, 23, 5, 21, 21, true, false, true, false, false, GlyphSet::luna};
        case 5:  // aero: faces as wide as their slots
            return {slots, 0, 27, 46, 6, 0, 20, true, false, false, false, true, GlyphSet::aero};
        case 6:  // aqua
            return {slots, 0, 23, 23, 8, 15, 15, false, true, false, false, false, GlyphSet::aqua};
        default:  // system
            return {slots, 0, 46, 46, 0, 0, 0, true, false, false, false, false, GlyphSet::flat};
    }
}

CaptionStyle caption_style() { return caption_style_of(theme::current().controls.caption); }

Colour caption_color(bool active) {
    const theme::Palette& palette = theme::active_palette();
    if (!active && theme::alpha_of(palette.caption_inactive) != 0) return palette.caption_inactive;
    return palette.caption;
}

bool caption_active(const host::FrameInput& input) {
    // Only the variable's presence counts, so a value of "0" turns it on too, and a change after
    // the first call has no effect.
    static const bool test_active = std::getenv("QRV_TEST_ACTIVE") != nullptr;
    return test_active || memory::ui_input::window_focus_state(input) != memory::ui_input::Reported::no;
}

}  // namespace harvel::ui::caption
