#pragma once
// Text on the painter: a one-line label placed by our own text engine,
// mirrored in the innermost right-to-left frame, and the glyph quads it
// made drawn as textured quads of the glyph pages. ImGui's own font never
// draws.

#include <cstdint>
#include <functional>
#include <span>
#include <string_view>

#include "ui/text/text_paint.h"
#include "ui/widgets/paint/painter.h"

namespace harvel::ui::widgets {

// text::label_at with the innermost frame's mirror sum; the quads go to
// the canvas. Returns the rectangle the text covers.
text::TextRect paint_label(const Painter& painter, text::TextCanvas& canvas, const text::Font& font, float x,
                           float y, std::string_view text, Colour colour);

// The texture the renderer made of a glyph page.
using GlyphPageTexture = std::function<ImTextureID(std::uint16_t page)>;
void draw_glyph_quads(const Painter& painter, std::span<const text::GlyphQuad> quads,
                      const GlyphPageTexture& page_texture);

}  // namespace harvel::ui::widgets
