#pragma once
// A whole palette from nine seed colours (the themes that name seeds, the
// colour schemes of other programs and the native look all derive theirs
// here), and any palette's high-contrast form. Pure.

#include <optional>

#include "ui/theme/palette.h"

namespace harvel::ui::theme {

struct Seeds {
    // None: the accent, raised to read against the background.
    std::optional<Colour> selection;
    Colour background = 0;  // faces of windows and dialogs, the toolbar
    Colour surface = 0;     // fields, lists, menus, trees
    Colour header = 0;      // column headers, the menu bar, the caption
    Colour text = 0;
    Colour accent = 0;
    Colour error = 0;
    Colour warning = 0;
    Colour success = 0;
};

// A palette is dark when its background's relative luminance is below this.
inline constexpr float dark_background_luminance = 0.18f;

// Every keyed colour, the three ramps and the four flags.
Palette derive_palette(const Seeds& seeds);

// Lines and frames in the text colour, hovers in the accent, muted and
// disabled texts raised to read; changes the palette in place.
void apply_high_contrast(Palette& palette);

}  // namespace harvel::ui::theme
