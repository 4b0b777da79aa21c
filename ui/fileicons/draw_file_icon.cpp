/*
 * Chooses which picture stands for a file type in a row and paints it. An icon set of the current
 * theme comes first, then the cached desktop icon, then the built-in picture, and each step that
 * has nothing to paint falls through to the next. The rectangle is snapped once at the start, so
 * all three sources fill the same physical pixels.
 */
#include "ui/fileicons/draw_file_icon.h"

#include "ui/fileicons/builtin_icons.h"
#include "ui/fileicons/file_icon_cache.h"
#include "ui/iconset/file_type_names.h"
#include "ui/iconset/icon_texture.h"
#include "ui/theme/dark_mode.h"
#include "ui/theme/publication.h"
#include "ui/widgets/images/image_store.h"
#include "ui/widgets/mirror/mirror_frame.h"

namespace harvel::ui::fileicons {
namespace {


}  // namespace

void draw(const widgets::Painter& painter, const platform::FileIconKey& key, const widgets::Rect& rect,
          FileIconCache& cache) {
    const SnappedIcon icon = snap_icon_rect(rect, painter.pixels_per_point);
    // A theme with an icon set draws its own icon of the type.
    const theme::Theme& current = theme::current();
    if (current.icon_set) {
        const std::string_view name =
            themeicons::names(icon_name(key), key.extension ? std::string_view(*key.extension) : std::string_view());
        const widgets::Colour colour = theme::active_palette(current).text;
        // The cache is not consulted when this succeeds, so such a theme causes no desktop look-up
        // for the type.
        if (const auto made = themeicons::texture(name, icon.pixels, colour, true)) {
            themeicons::paint_tinted(painter, name, icon.rect, *made);
            return;
        }
    }
    const IconChoice choice = cache.choose(key, static_cast<std::uint32_t>(icon.pixels));
    switch (choice.kind) {
        case IconChoice::Kind::texture: paint_icon_texture(painter, choice.texture, *choice.image, icon.rect); return;
        case IconChoice::Kind::source:
            // The store can decline to paint a source; the built-in picture then fills the row.
            if (widgets::image_store().paint(painter, *choice.image, icon.rect)) return;
            break;
        case IconChoice::Kind::builtin: break;
    }
    draw_named(painter, icon_name(key), icon.rect);
}

void draw(const widgets::Painter& painter, const platform::FileIconKey& key, const widgets::Rect& rect) {
    draw(painter, key, rect, file_icon_cache());
}

void draw_file_icon(const widgets::Painter& painter, const platform::FileIconKey& key, float x, float y, float size) {
    float left = x;
    float right = x + size;
    if (const auto span = widgets::mirror_span()) {
        // The edges swap roles so that left stays below right: with a span of 200, x 10 and size
        // 16 give 174 to 190.
        left = *span - (x + size);
        right = *span - x;
    }
    draw(painter, key, {left, y, right, y + size});
}

}  // namespace harvel::ui::fileicons
