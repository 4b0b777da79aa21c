/*
 * Text takes two steps: paint_label has the text engine lay out a label on the canvas and notes
 * the area covered, and draw_glyph_quads later puts quads on the ImGui draw list. Labels therefore
 * do not reach the draw list through paint_label itself.
 */
#include "ui/widgets/paint/painted_text.h"

#include <string>

#include "ui/widgets/mirror/mirror_frame.h"

namespace harvel::ui::widgets {

text::TextRect paint_label(const Painter& painter, text::TextCanvas& canvas, const text::Font& font, float x,
                           float y, std::string_view text, Colour colour) {
    const text::TextRect covered = text::label_at(canvas, font, x, y, text, colour, mirror_span());
    painter.note("text", {covered.x0, covered.y0, covered.x1, covered.y1}, colour, std::string(text));
    return covered;
}

void draw_glyph_quads(const Painter& painter, std::span<const text::GlyphQuad> quads,
                      const GlyphPageTexture& page_texture) {
    ImDrawList& list = *painter.list;
    for (const text::GlyphQuad& q : quads) {
        // Quads are added in span order, so later ones lie over earlier ones.
        list.AddImage(page_texture(q.page), ImVec2(q.x0, q.y0), ImVec2(q.x1, q.y1), ImVec2(q.u0, q.v0),
                      ImVec2(q.u1, q.v1), q.colour);
    }
}

}  // namespace harvel::ui::widgets
