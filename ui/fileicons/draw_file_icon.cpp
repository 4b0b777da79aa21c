#include "ui/fileicons/draw_file_icon.h"

#include "ui/fileicons/builtin_icons.h"
#include "ui/fileicons/file_icon_cache.h"
#include "ui/widgets/images/image_store.h"
#include "ui/widgets/mirror/mirror_frame.h"

namespace harvel::ui::fileicons {
namespace {


}  // namespace

void draw(const widgets::Painter& painter, const platform::FileIconKey& key, const widgets::Rect& rect,
          FileIconCache& cache) {
    const SnappedIcon icon = snap_icon_rect(rect, painter.pixels_per_point);
    const IconChoice choice = cache.choose(key, static_cast<std::uint32_t>(icon.pixels));
    switch (choice.kind) {
        case IconChoice::Kind::texture: paint_icon_texture(painter, choice.texture, *choice.image, icon.rect); return;
        case IconChoice::Kind::source:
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
        left = *span - (x + size);
        right = *span - x;
    }
    draw(painter, key, {left, y, right, y + size});
}

}  // namespace harvel::ui::fileicons
