#pragma once
// The seven caption looks a theme chooses ("system", "metro", "adwaita",
// "breeze", "luna", "aero", "aqua") as measures and flags, the caption's
// colour for an active or inactive window, and whether the window counts
// as active (QRV_TEST_ACTIVE set keeps every bar in the active look, so
// screenshots don't depend on which window has the focus).

#include <cstdint>

#include "ui/host/frame/frame_input.h"
#include "ui/theme/colour.h"

namespace harvel::ui::caption {

using theme::Colour;

enum class CaptionShape : std::uint32_t { slots = 0, round = 1 };
enum class GlyphSet : std::uint8_t { luna = 0, aero = 1, aqua = 2, flat = 255 };

struct CaptionStyle {
    CaptionShape shape = CaptionShape::slots;
    float circle = 0;      // diameter of round buttons
    float slot = 0;        // width of an ordinary button's slot
    float close_slot = 0;  // width of the Close button's slot
    float margin = 0;      // before the first button
    float face_width = 0;  // 0: the whole slot
    float face_height = 0;
    bool icon = false;
    bool centred_title = false;
    bool bold_title = false;
    bool knockout = false;  // the glyph takes the caption colour on a lit button
    bool hang = false;      // faces hang from the bar's top edge
    GlyphSet glyphs = GlyphSet::flat;

    bool operator==(const CaptionStyle&) const = default;
};

// The look by its index in the theme's "caption" styles; an index past
// the last is "system".
CaptionStyle caption_style_of(std::uint8_t look);
// The published theme's look.
CaptionStyle caption_style();

// "caption.inactive" for an inactive window unless it is fully
// transparent, else "caption".
Colour caption_color(bool active);

// QRV_TEST_ACTIVE set (read once), or the window's focus not reported as
// lost: a window whose focus is not known yet counts as active.
bool caption_active(const host::FrameInput& input);

}  // namespace harvel::ui::caption
