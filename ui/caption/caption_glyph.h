#pragma once
// The window buttons' glyphs: the theme's icon of the button when its set
// has one ("ui-close", "ui-maximize", "ui-restore", "ui-minimize",
// "ui-to-tray"), else strokes of the given width at a scale of the
// 16-point design. The Hide arrow points the other way inside a
// right-to-left mirror frame.

#include <string_view>

#include "ui/caption/caption_layout.h"

namespace harvel::ui::caption {

// Maximize shows "ui-restore" while the window is maximized.
std::string_view caption_glyph_name(CaptionKind kind, bool maximized);

void caption_glyph(CaptionKind kind, const widgets::Painter& painter, float cx, float cy, Colour colour,
                   bool maximized, float scale, float stroke);

}  // namespace harvel::ui::caption
