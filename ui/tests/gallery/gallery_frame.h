#pragma once
// One frame of the gallery in a host window: the engine's frame begun at
// the window's pixels per point, the page painted, and its glyph quads
// drawn from the host's glyph page textures.

#include "ui/host/frame/ui.h"
#include "ui/text/text_engine.h"

namespace harvel::ui::gallery {

host::FrameBody gallery_body(text::TextEngine& engine);

}  // namespace harvel::ui::gallery
