#pragma once
// Drawing an icon of the published theme's icon set in a colour the caller
// picks (the caption buttons' glyph colours): the set found by the
// theme's "icon-set" name, the size picked for the rectangle's size in
// physical pixels, the bytes painted through the kit's image store (whose
// decoder reads a PNG's header first and draws an SVG at the size asked).
// Window thread (the image store's).

#include <string_view>

#include "ui/widgets/paint/painter.h"

namespace harvel::ui::themeicons {

// Paints the icon into `rect`; a one-colour image takes `colour`, any
// other is drawn as it is. False when the theme has no set, the set lacks
// the name, or no texture could be made (the caller draws its own).
bool paint_theme_icon(const widgets::Painter& painter, std::string_view name, const widgets::Rect& rect,
                      widgets::Colour colour);

}  // namespace harvel::ui::themeicons
