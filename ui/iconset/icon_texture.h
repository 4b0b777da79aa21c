#pragma once
// The published theme's icons as textures with the tint they are drawn
// with, and drawn into a rectangle in the palette's colours: one-colour
// icons in "text", or "icon.disabled" when disabled; colour pictures as
// they are, or at about 45 % when disabled. Window thread.

#include <optional>
#include <string_view>

#include "ui/iconset/icon_load.h"
#include "ui/widgets/paint/painter.h"

namespace harvel::ui::memory {
class WidgetUi;
}

namespace harvel::ui::themeicons {

// The premultiplied white of alpha 115 a disabled colour picture is drawn with.
inline constexpr widgets::Colour disabled_picture_tint = theme::rgba(0x73, 0x73, 0x73, 0x73);

// A premultiplied colour's own channels: as they are at alpha 0 or 255,
// else channel × 255 / alpha + 0.5, clamped and cut.
Rgb unpremultiply(widgets::Colour colour);

// The tint of a kind of icon loaded for the premultiplied colour.
widgets::Colour tint_for(IconKind kind, widgets::Colour colour, bool enabled);

struct TintedTexture {
    widgets::ImageTexture texture;
    widgets::Colour tint = theme::white;
};

// The icon of the theme's set at a size in pixels for a premultiplied
// colour. None when the theme has no set or the set no such icon.
std::optional<TintedTexture> texture(std::string_view name, int pixels, widgets::Colour colour, bool enabled);

// The texture painted over the whole rectangle with its tint, recorded
// under the icon's name.
void paint_tinted(const widgets::Painter& painter, std::string_view name, const widgets::Rect& rect,
                  const TintedTexture& made);

// Paints the icon over the whole rectangle at its width in physical pixels,
// in the palette's colour; false when there is no such icon to draw (the
// caller draws its own).
bool draw(memory::WidgetUi& ui, const widgets::Painter& painter, std::string_view name, const widgets::Rect& rect,
          bool enabled);

}  // namespace harvel::ui::themeicons
