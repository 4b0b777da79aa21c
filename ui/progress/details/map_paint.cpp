/*
 * Paints the framed bar and runs of its columns. `map_box` draws the border, then the corners over
 * it, and fills the inside through `paint_columns`, so it must come before any run painted on the
 * same bar.
 */
#include "ui/progress/details/map_paint.h"

#include "ui/dialogs/helpers/design_rect.h"
#include "ui/memory/widget_ui.h"
#include "ui/progress/details/segment_columns.h"
#include "ui/theme/dark_mode.h"
#include "ui/widgets/paint/lines.h"
#include "ui/widgets/paint/painter.h"

namespace harvel::ui::progress {

namespace {
constexpr float map_x = 18;  // the box's first inner column
}

void paint_columns(memory::WidgetUi& ui, memory::Point origin, float top, int from, int to, const theme::Ramp& ramp) {
    for (std::size_t line = 0; line < theme::ramp_lines; ++line) {
        const float y = top + 1 + static_cast<float>(line);
        // `to` is inclusive, hence the extra 1: columns 0 to 510 cover x from 18 to 529, ending
        // where the right border begins.
        widgets::fill_rect(ui.painter(),
                           dialogs::design_rect(origin, map_x + static_cast<float>(from), y,
                                                map_x + static_cast<float>(to) + 1, y + 1),
                           ramp[line], 0);
    }
}

void map_box(memory::WidgetUi& ui, memory::Point origin, float top) {
    const auto& palette = theme::active_palette();
    widgets::paint_box(ui.painter(), dialogs::design_rect(origin, 17, top, 530, top + 15), palette.segments_border);
    for (const float x : {17.0F, 529.0F}) {
        for (const float y : {top, top + 14}) {
            widgets::fill_rect(ui.painter(), dialogs::design_rect(origin, x, y, x + 1, y + 1), palette.segments_corner,
                               0);
        }
    }
    paint_columns(ui, origin, top, 0, map_columns - 1, palette.segments_missing);
}

}  // namespace harvel::ui::progress
