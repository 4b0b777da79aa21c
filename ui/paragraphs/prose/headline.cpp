/*
 * Paints a dialog's heading band: background, separator, app icon, a title on one line and a
 * wrapped sub-line. The band uses the extra height already stored for the dialog, then measures
 * the sub-line and stores what it needs, so a longer text settles over two frames.
 */
#include "ui/paragraphs/prose/headline.h"

#include <algorithm>
#include <string>

#include "ui/memory/labels/elide.h"
#include "ui/memory/labels/hover_tip.h"
#include "ui/memory/state/named_forms.h"
#include "ui/memory/widget_ui.h"
#include "ui/paragraphs/prose/extra_height.h"
#include "ui/paragraphs/prose/icon_image.h"
#include "ui/paragraphs/prose/paragraph.h"
#include "ui/theme/dark_mode.h"
#include "ui/theme/publication.h"
#include "ui/theme/text_size.h"
#include "ui/widgets/mirror/mirror_frame.h"
#include "ui/widgets/paint/lines.h"
#include "ui/widgets/paint/painted_text.h"

namespace harvel::ui::paragraphs::winui {
namespace {

using widgets::Rect;

// A rectangle given left to right, where it is seen.
Rect seen(const Rect& rect) {
    // Only the start is mirrored and the width is added again, so x0 remains the left edge.
    const float x0 = widgets::mirrored_span_start(rect.x0, rect.width());
    return {x0, rect.y0, x0 + rect.width(), rect.y1};
}

constexpr float icon_inset = 18;   // points from the band's corner to the icon
constexpr float icon_size = 48;
constexpr float text_start = 80;   // points from the band's start to the title and sub-line
constexpr float title_y = 36;
constexpr float sub_line_y = 57;
constexpr std::size_t lines_in_band = 2;

}  // namespace

float headline(memory::WidgetUi& ui, float x, float y, float width, std::string_view dialog_key,
               std::string_view title, std::string_view sub_line) {
    // Read before anything is painted, so the box, the separator and the returned value agree
    // within this frame.
    const float extra = memory::ui_state::get_grow(dialog_key);
    const theme::Palette& palette = theme::active_palette();
    const float bottom = y + headline_height + extra;
    widgets::paint_box(ui.painter(), seen(Rect{x, y, x + width, bottom}), palette.field);
    widgets::paint_separator(ui.painter(), x, bottom, x + width - 1, bottom, palette.list_frame);
    paint_icon_image(app_icon_48, ui,
                     seen(Rect{x + icon_inset, y + icon_inset, x + icon_inset + icon_size, y + icon_inset + icon_size}));

    const text::Font title_font{.family = "tahoma-bold",
                                .size = theme::text_size_for_language(theme::current().sizes.font_title)};
    const auto measure = [&](std::string_view piece) { return ui.text_width(title_font, piece); };
    // The title may use the width left between its start and the right inset: 400 points leave 400
    // − 18 − 80 = 302.
    const std::string shown = memory::winui::elide(measure, title, width - icon_inset - text_start);
    if (ui.engine()) {
        const text::TextRect drawn = widgets::paint_label(ui.painter(), ui.canvas(), title_font, x + text_start,
                                                          y + title_y, shown, palette.text);
        // The tip with the full title is added only when the title was shortened, over the
        // rectangle actually drawn.
        if (shown != title) {
            memory::full_text_tip(ui, Rect{drawn.x0, drawn.y0, drawn.x1, drawn.y1}, dialog_key, "headline", title);
        }
    }

    const std::size_t lines = paragraph(ui, x + text_start, y + sub_line_y, sub_line, palette.text_muted,
                                        x + width - icon_inset, headline_pitch);
    // Taking the maximum first keeps the unsigned subtraction from wrapping below two lines. Four
    // lines ask for two pitches, and one or two lines ask for 0, which also shrinks a band that
    // had grown.
    remember_extra_height(ui, dialog_key,
                          headline_pitch * static_cast<float>(std::max(lines, lines_in_band) - lines_in_band));
    // Returns the growth used for this frame's band, not the one just measured, so content placed
    // by it meets the painted edge.
    return extra;
}

}  // namespace harvel::ui::paragraphs::winui
