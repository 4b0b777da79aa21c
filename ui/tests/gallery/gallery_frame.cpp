/*
 * Makes the body of a gallery frame: it scales the text engine, begins its frame, lets
 * paint_gallery fill a local list of glyph quads and draws them last, over the shapes.
 */
#include "ui/tests/gallery/gallery_frame.h"

#include <vector>

#include "ui/host/render/glyph_textures.h"
#include "ui/tests/gallery/gallery.h"
#include "ui/widgets/paint/painted_text.h"

namespace harvel::ui::gallery {

host::FrameBody gallery_body(text::TextEngine& engine) {
    // Keeps a reference to the engine, which must outlive the returned body.
    return [&engine](host::Ui& ui) {
        engine.set_pixels_per_point(ui.window().pixels_per_point);
        engine.begin_frame();
        const widgets::Painter painter{.list = &ui.painter(), .pixels_per_point = ui.window().pixels_per_point};
        std::vector<text::GlyphQuad> quads;
        text::TextCanvas canvas{.engine = &engine, .quads = &quads, .clip = {}};
        paint_gallery(painter, canvas);
        widgets::draw_glyph_quads(painter, quads, host::glyph_page_texture);
    };
}

}  // namespace harvel::ui::gallery
