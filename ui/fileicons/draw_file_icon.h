#pragma once
// Drawing a file type's icon in a list row: the desktop's icon from the
// file-icon cache when it is there, the nearest size of it already made
// while it is on its way, else the built-in Tango icon. Never waits: the
// desktop is asked by the worker "file icons". Window thread.

#include "platform/desktop/file_icon_key.h"
#include "ui/widgets/paint/painter.h"

namespace harvel::ui::fileicons {

class FileIconCache;

// The icon of the key in the rectangle (points), from `cache`.
void draw(const widgets::Painter& painter, const platform::FileIconKey& key, const widgets::Rect& rect,
          FileIconCache& cache);
// The same from the process's cache.
void draw(const widgets::Painter& painter, const platform::FileIconKey& key, const widgets::Rect& rect);

// The square (x, y) to (x + size, y + size) in points, its left and right
// edges mirrored in a right-to-left frame, then `draw`.
void draw_file_icon(const widgets::Painter& painter, const platform::FileIconKey& key, float x, float y, float size);

}  // namespace harvel::ui::fileicons
