#pragma once
// The toolbar's and pages' icons as textures: for the eleven toolbar ids
// the picture of the theme's icon set when it has one (in "text", or
// "icon.disabled" with the set's disabled tint), otherwise the drawn
// two-colour icon in the theme's icon style. Kept per thread by id and
// state until the theme or the renderer's textures change, so a frame of
// toolbar icons allocates nothing. Window thread (the image store's).

#include <optional>
#include <string>

#include "ui/iconset/drawn/drawn_icons.h"
#include "ui/widgets/images/image_store.h"
#include "ui/widgets/paint/painter.h"

namespace harvel::ui::icons {

// The pixel size a toolbar id's set picture is chosen and made at,
// whatever the screen's density.
inline constexpr int toolbar_set_pixels = 32;

struct ToolbarImage {
    widgets::ImageTexture texture;
    widgets::Colour tint = theme::white;  // white: drawn as it is
    std::string name;                     // the set picture's or drawn image's, for the record
    bool from_set = false;
};

// The image of the id in the state, a drawn icon made at `drawn_pixels`;
// none when no texture could be made (no renderer). The thread keeps it.
const std::optional<ToolbarImage>& toolbar_icon(DrawnIcon id, bool enabled, int drawn_pixels);

// Painted over the whole rectangle (drawn icons at its width in physical
// pixels); false when there was nothing to paint.
bool paint_toolbar_icon(const widgets::Painter& painter, DrawnIcon id, bool enabled, const widgets::Rect& rect);

}  // namespace harvel::ui::icons
