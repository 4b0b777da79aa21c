/*
 * Draws a theme icon in the palette's colours. A draw picks the colour by the enabled state, turns
 * the rectangle's width into pixels, and asks for a texture together with the tint that suits the
 * way the icon was loaded. The tint and the loaded picture depend on each other, so the two travel
 * as one value to the painting step. A theme without a set, or an icon that does not load, ends
 * the draw with false before anything is recorded or painted.
 */
#include "ui/iconset/icon_texture.h"

#include <algorithm>
#include <cmath>

#include "ui/theme/dark_mode.h"
#include "ui/theme/publication.h"

namespace harvel::ui::themeicons {
namespace {

// The caller keeps alpha above 0, since it is the divisor. Channel 64 at alpha 128 gives 127.5 +
// 0.5 = 128. The clamp covers a channel larger than its alpha: 200 at alpha 100 comes to 510.5 and
// is held at 255.
std::uint8_t unmultiplied(std::uint8_t channel, std::uint8_t alpha) {
    const double value = channel * 255.0 / alpha + 0.5;
    return static_cast<std::uint8_t>(std::clamp(value, 0.0, 255.0));
}

}  // namespace

Rgb unpremultiply(widgets::Colour colour) {
    const std::uint8_t alpha = theme::alpha_of(colour);
    if (alpha == 0 || alpha == 255) return {theme::red_of(colour), theme::green_of(colour), theme::blue_of(colour)};
    return {unmultiplied(theme::red_of(colour), alpha), unmultiplied(theme::green_of(colour), alpha),
            unmultiplied(theme::blue_of(colour), alpha)};
}

widgets::Colour tint_for(IconKind kind, widgets::Colour colour, bool enabled) {
    switch (kind) {
        case IconKind::picture: return enabled ? theme::white : disabled_picture_tint;
        case IconKind::recoloured: {
            const std::uint8_t alpha = theme::alpha_of(colour);
            // The pixels already carry the colour, so the tint brings in the alpha alone. Equal
            // channels are premultiplied white: alpha 128 gives 128 in all four.
            return theme::rgba(alpha, alpha, alpha, alpha);
        }
        // A mask's pixels are white, so multiplying by the tint gives them the whole colour, alpha
        // included.
        case IconKind::mask: return colour;
    }
    return colour;
}

void paint_tinted(const widgets::Painter& painter, std::string_view name, const widgets::Rect& rect,
                  const TintedTexture& made) {
    painter.note("image", rect, made.tint, std::string(name));
    painter.list->AddImage(made.texture.id, ImVec2(rect.x0, rect.y0), ImVec2(rect.x1, rect.y1), ImVec2(0, 0),
                           ImVec2(1, 1), made.tint);
}

std::optional<TintedTexture> texture(std::string_view name, int pixels, widgets::Colour colour, bool enabled) {
    const theme::Theme& theme = theme::current();
    if (!theme.icon_set) return std::nullopt;
    const auto loaded = load(*theme.icon_set, name, pixels, unpremultiply(colour));
    if (!loaded) return std::nullopt;
    return TintedTexture{loaded->texture, tint_for(loaded->kind, colour, enabled)};
}

bool draw(memory::WidgetUi&, const widgets::Painter& painter, std::string_view name, const widgets::Rect& rect,
          bool enabled) {
    const theme::Palette& palette = theme::active_palette();
    const widgets::Colour colour = enabled ? palette.text : palette.icon_disabled;
    // A width of 16 points at 1.25 pixels per point asks for 20 pixels; the height plays no part
    // in the choice.
    const int pixels = static_cast<int>(std::lround(rect.width() * painter.pixels_per_point));
    const auto made = texture(name, pixels, colour, enabled);
    if (!made) return false;
    paint_tinted(painter, name, rect, *made);
    return true;
}

}  // namespace harvel::ui::themeicons
