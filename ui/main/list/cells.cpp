#include "ui/main/list/cells.h"

#include "ui/memory/labels/elide.h"
#include "ui/memory/labels/label.h"
#include "ui/memory/widget_ui.h"
#include "ui/widgets/mirror/mirror_frame.h"

namespace harvel::ui::list {

CutText cut_to_width(memory::WidgetUi& ui, std::string_view text, float width) {
    const auto measure = [&ui](std::string_view piece) { return memory::winui::body_text_width(ui, piece); };
    std::string shown = memory::winui::elide(measure, text, width);
    const bool cut = shown != text;
    return {.shown = std::move(shown), .cut = cut};
}

float text_width(memory::WidgetUi& ui, std::string_view text) { return memory::winui::body_text_width(ui, text); }

void draw_row_icon(memory::WidgetUi& ui, const row_icon::RowIcon& icon, float x, float y) {
    row_icon::winui::draw_row_icon(ui, ui.painter(), icon, x, y);
}

widgets::Rect mirrored(const widgets::Rect& rect) {
    const float x0 = widgets::mirrored_span_start(rect.x0, rect.width());
    return widgets::Rect{x0, rect.y0, x0 + rect.width(), rect.y1};
}

float unmirrored_x(float x) { return widgets::mirrored_point(x); }

}  // namespace harvel::ui::list
