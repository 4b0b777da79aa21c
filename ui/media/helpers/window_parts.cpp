/*
 * Paints a pictogram and a bold text line straight onto the UI's painter, and places a pair of
 * buttons in two steps. two_button_places measures the captions and yields spans along the row;
 * place_rect then gives one such span its top and height and turns it into a rectangle.
 */
#include "ui/media/helpers/window_parts.h"

#include <string>

#include "ui/dialogs/helpers/design_rect.h"
#include "ui/iconset/drawn/toolbar_icon.h"
#include "ui/memory/labels/label.h"
#include "ui/memory/widget_ui.h"
#include "ui/theme/publication.h"
#include "ui/theme/text_size.h"
#include "ui/widgets/paint/painted_text.h"

namespace harvel::ui::media {

void draw_pictogram(memory::WidgetUi& ui, icons::DrawnIcon icon, const memory::Rect& seen) {
    if (!ui.engine()) return;
    // Snapped to whole physical pixels.
    const float scale = ui.painter().pixels_per_point;
    // At 1.5 pixels per point, x = 11 falls on pixel 16.5, between two pixels. The four edges are
    // snapped separately, so the drawn width can differ slightly from the one asked for.
    const auto snap = [scale](float v) { return widgets::snap_to_pixel(v, scale); };
    icons::paint_toolbar_icon(ui.painter(), icon, true, {snap(seen.x0), snap(seen.y0), snap(seen.x1), snap(seen.y1)});
}

void draw_bold(memory::WidgetUi& ui, float x, float y, std::string_view text, theme::Colour colour) {
    if (!ui.engine()) return;
    const text::Font font{.family = "tahoma-bold",
                          .size = theme::text_size_for_language(theme::current().sizes.font_dialog_bold)};
    widgets::paint_label(ui.painter(), ui.canvas(), font, x, y, text, colour);
}

std::array<memory::winui::Span, 2> two_button_places(memory::WidgetUi& ui, std::string_view first,
                                                     std::string_view second, float gap, float right_edge,
                                                     float widest) {
    const text::MeasureText measure = [&ui](std::string_view text) { return memory::winui::body_text_width(ui, text); };
    const auto spans = memory::winui::button_row_layout(
        measure, right_edge, gap, {{std::string(first), 90}, {std::string(second), 90}}, widest);
    // Spans follow the order of the captions passed in, first then second.
    return {spans[0], spans[1]};
}

memory::Rect place_rect(memory::Point origin, const memory::winui::Span& span, float y, float height) {
    // A span at x 300 of width 90, with y 222 and height 21, runs from (300, 222) to (390, 243)
    // before the origin is applied.
    return dialogs::design_rect(origin, span.x, y, span.x + span.width, y + height);
}

}  // namespace harvel::ui::media
