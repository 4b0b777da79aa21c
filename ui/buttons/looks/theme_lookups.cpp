/*
 * Reads sizes from the published theme and turns caption runs into the plain numbers that the row
 * fitter works on.
 */
#include "ui/buttons/looks/theme_lookups.h"

#include "ui/memory/labels/label.h"
#include "ui/memory/widget_ui.h"
#include "ui/theme/dark_mode.h"
#include "ui/theme/publication.h"
#include "ui/theme/text_size.h"

namespace harvel::ui::buttons::winui {



text::Font arial_bold_font() {
    return text::Font{.family = "arial-bold", .size = theme::text_size_for_language(theme::current().sizes.font_ui_bold)};
}

// The items keep the order of the runs. Each carries its designed edge and width beside the
// measured width, so fit_row works without the captions themselves.
std::vector<memory::winui::Span> text_layout_from_runs(memory::WidgetUi& ui, const std::vector<CaptionRun>& runs,
                                                       float gap, float start_x, float maximum) {
    const auto measure = [&](std::string_view text) { return memory::winui::body_text_width(ui, text); };
    std::vector<memory::winui::FitItem> items;
    for (const CaptionRun& run : runs)
        items.push_back({.p = run.p, .c = run.c, .w = text::access_key_width(measure, run.caption, run.c)});
    return memory::winui::fit_row(items, gap, start_x, maximum);
}

}  // namespace harvel::ui::buttons::winui
