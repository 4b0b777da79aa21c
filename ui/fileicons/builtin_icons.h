#pragma once
// The built-in file-type icons: the picture a key stands for (by its
// extension), the image source for a size, and painting one into a
// rectangle snapped to physical pixels. Window thread.

#include <string>
#include <string_view>

#include "platform/desktop/file_icon_key.h"
#include "ui/widgets/images/image_store.h"
#include "ui/widgets/paint/painter.h"

namespace harvel::ui::fileicons {

// "folder", "folder-open", "text-x-generic" without extension, else the
// extension's picture ("package-x-generic" for gz); every other extension
// is "text-x-generic".
std::string_view icon_name(const platform::FileIconKey& key);

// The 16 px PNG at exactly 16, the 32 px PNG at exactly 32, else the SVG.
std::string builtin_image(std::string_view name, int pixels);

// The rectangle with each edge on the nearest physical pixel, and its
// width in pixels clamped to 1 … 512.
struct SnappedIcon {
    widgets::Rect rect;
    int pixels = 1;
};
SnappedIcon snap_icon_rect(const widgets::Rect& rect, float pixels_per_point);

// A texture over its whole area into the rectangle, untinted; recorded
// under `name` in the harness.
void paint_icon_texture(const widgets::Painter& painter, const widgets::ImageTexture& texture, std::string_view name,
                        const widgets::Rect& rect);

// Paints the built-in picture into the snapped rectangle; nothing this
// frame while the image loader has no texture for it.
void draw_named(const widgets::Painter& painter, std::string_view name, const widgets::Rect& rect);

}  // namespace harvel::ui::fileicons
