/*
 * Gives the list's cells their text measuring, eliding, icons, mirroring and clipped painting,
 * mostly by handing on to the shared label and widget code. Measuring and eliding use the same
 * body text width, so a cut text agrees with its measured width.
 */
#include "ui/main/list/cells.h"

#include <utility>
#include <vector>

#include "ui/host/render/glyph_textures.h"
#include "ui/memory/labels/elide.h"
#include "ui/memory/labels/label.h"
#include "ui/memory/widget_ui.h"
#include "ui/widgets/mirror/mirror_frame.h"
#include "ui/widgets/paint/painted_text.h"

namespace harvel::ui::list {

CutText cut_to_width(memory::WidgetUi& ui, std::string_view text, float width) {
    const auto measure = [&ui](std::string_view piece) { return memory::winui::body_text_width(ui, piece); };
    std::string shown = memory::winui::elide(measure, text, width);
    // Must be worked out before shown is moved from below.
    const bool cut = shown != text;
    return {.shown = std::move(shown), .cut = cut};
}

float text_width(memory::WidgetUi& ui, std::string_view text) { return memory::winui::body_text_width(ui, text); }

void draw_row_icon(memory::WidgetUi& ui, const row_icon::RowIcon& icon, float x, float y) {
    row_icon::winui::draw_row_icon(ui, ui.painter(), icon, x, y);
}

widgets::Rect mirrored(const widgets::Rect& rect) {
    // Only the start is mirrored and the width is added again, so x0 stays the left edge.
    const float x0 = widgets::mirrored_span_start(rect.x0, rect.width());
    return widgets::Rect{x0, rect.y0, x0 + rect.width(), rect.y1};
}

float unmirrored_x(float x) { return widgets::mirrored_point(x); }

void paint_clipped_text(memory::WidgetUi& ui, float x, float baseline, std::string_view text, theme::Colour colour,
                        const widgets::Rect& clip) {
    text::TextCanvas& canvas = ui.canvas();
    // The clip arrives unmirrored and is turned here; x and baseline are passed on as given.
    const widgets::Rect shown = mirrored(clip);
    // Its glyphs apart from the pass's, drawn now inside the clip.
    std::vector<text::GlyphQuad> own;
    // The canvas points at a local vector until the old pointer is put back; leaving early would
    // let it dangle.
    std::vector<text::GlyphQuad>* queued = std::exchange(canvas.quads, &own);
    const text::TextRect before = std::exchange(canvas.clip, text::TextRect{shown.x0, shown.y0, shown.x1, shown.y1});
    widgets::paint_label(ui.painter(), canvas, memory::winui::body_font(), x, baseline, text, colour);
    canvas.quads = queued;
    canvas.clip = before;
    widgets::with_clip(ui.painter(), shown,
                       [&] { widgets::draw_glyph_quads(ui.painter(), own, host::glyph_page_texture); });
}

}  // namespace harvel::ui::list
