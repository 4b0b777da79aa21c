/*
 * Paints toolbar and page icons from a per-thread cache of textures. Painting turns the
 * rectangle's width into physical pixels and asks toolbar_icon, which calls make only when the
 * slot for that id and state is stale. The theme and texture generations tell a slot that its
 * picture is out of date, so nothing has to clear the cache.
 */
#include "ui/iconset/drawn/toolbar_icon.h"

#include <array>
#include <cmath>

#include "ui/iconset/icon_texture.h"
#include "ui/theme/dark_mode.h"
#include "ui/theme/publication.h"

namespace harvel::ui::icons {
namespace {

std::optional<ToolbarImage> make(DrawnIcon id, bool enabled, int drawn_pixels) {
    const theme::Theme& theme = theme::current();
    const theme::Palette& palette = theme::active_palette(theme);
    if (const auto set_name = set_icon_name(id)) {
        const widgets::Colour colour = enabled ? palette.text : palette.icon_disabled;
        if (const auto made = themeicons::texture(*set_name, toolbar_set_pixels, colour, enabled))
            return ToolbarImage{made->texture, made->tint, std::string(*set_name), true};
    }
    const DrawnImage image = load(drawn_key(id, enabled, theme.icons, palette));
    widgets::ImageStore& store = widgets::image_store();
    // The URI carries the icon's name, state and colours, so bytes already stored under it are the
    // right ones.
    if (!store.contains(image.uri)) store.add(image.uri, *image.bytes);
    const auto texture = store.texture(image.uri, drawn_pixels);
    if (!texture) return std::nullopt;
    // The SVG already holds its colours, so the tint must leave them alone.
    return ToolbarImage{*texture, theme::white, image.uri, false};
}

struct Kept {
    std::uint64_t theme_generation = 0;
    std::uint64_t texture_generation = 0;
    int drawn_pixels = 0;
    std::optional<ToolbarImage> image;
    // Tells a slot never filled from one whose make returned none; that failure is kept too, and
    // not retried until a generation or the size changes.
    bool made = false;
};

}  // namespace

const std::optional<ToolbarImage>& toolbar_icon(DrawnIcon id, bool enabled, int drawn_pixels) {
    thread_local std::array<std::array<Kept, 2>, drawn_icon_count> kept;
    // One slot serves all sizes of an id and state: asking for another size overwrites the image
    // an earlier returned reference points to.
    Kept& slot = kept[static_cast<std::size_t>(id)][enabled ? 1 : 0];
    // Both generations are read before make runs, so a change during it leaves the slot stale and
    // the next call makes the image again.
    const std::uint64_t theme_generation = theme::generation();
    const std::uint64_t texture_generation = widgets::image_store().texture_generation();
    if (!slot.made || slot.theme_generation != theme_generation || slot.texture_generation != texture_generation ||
        slot.drawn_pixels != drawn_pixels) {
        slot.image = make(id, enabled, drawn_pixels);
        slot.theme_generation = theme_generation;
        slot.texture_generation = texture_generation;
        slot.drawn_pixels = drawn_pixels;
        slot.made = true;
    }
    return slot.image;
}

bool paint_toolbar_icon(const widgets::Painter& painter, DrawnIcon id, bool enabled, const widgets::Rect& rect) {
    // A width of 20 at 1.25 pixels per point asks for 25 pixels; a width that rounds to 0 still
    // asks for 1.
    const int pixels = std::max(1, static_cast<int>(std::lround(rect.width() * painter.pixels_per_point)));
    const auto& image = toolbar_icon(id, enabled, pixels);
    if (!image) return false;
    if (painter.record) painter.note("image", rect, image->tint, image->name);
    painter.list->AddImage(image->texture.id, ImVec2(rect.x0, rect.y0), ImVec2(rect.x1, rect.y1), ImVec2(0, 0),
                           ImVec2(1, 1), image->tint);
    return true;
}

}  // namespace harvel::ui::icons
