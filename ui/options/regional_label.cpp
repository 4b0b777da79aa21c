/*
 * Draws one row of the page, the label first and then its combo box, both placed from the page's
 * origin plus the row's own offset. Nothing is stored here: the caller passes the selected index
 * in and keeps the new one that comes back.
 */
#include "ui/options/regional_label.h"

#include <cmath>

#include "i18n/tr.h"
#include "ui/choice/combo/combo_box.h"
#include "ui/text_widgets/cut_labels.h"
#include "ui/theme/dark_mode.h"
#include "ui/widgets/mirror/mirror_frame.h"

namespace harvel::ui::options::regional {

memory::winui::LabelResult row_label(memory::WidgetUi& ui, const RegionalRow& row, float offset,
                                     std::string_view english) {
    const theme::Palette& palette = theme::active_palette();
    const std::string whole = i18n::tr(english);
    // right_label ends one point past its right edge.
    const memory::winui::LabelResult shown =
        memory::winui::right_label(ui, row.x0 + 186, row.y0 + offset + 15, whole,
                                   row.enabled ? palette.text : palette.text_disabled, row.x0 + 48);
    // Only a label that was cut gets a tip. The rounded offset tells the rows' tips apart, so rows
    // need offsets at least a point apart.
    if (shown.changed) {
        text_widgets::winui::full_text_tip(
            ui, shown.rect, text_widgets::WidgetKey("regional-label", static_cast<std::uint64_t>(std::lround(offset))),
            whole);
    }
    return shown;
}

std::optional<std::uint64_t> label(const RegionalRow& row, memory::WidgetUi& ui, float offset,
                                   std::string_view english, std::span<const std::string> choices,
                                   std::uint64_t selected, std::string_view id) {
    row_label(ui, row, offset, english);
    // The whole 200-point span is mirrored and its left edge taken, so the rectangle still runs
    // from left to right.
    const float left = widgets::mirrored_span_start(row.x0 + 192, 200);
    const widgets::Rect box{left, row.y0 + offset, left + 200, row.y0 + offset + 21};
    const choice::winui::Choice picked = choice::winui::combo_box(ui, box, choices, selected, row.enabled, id);
    // An index comes back only on a change, so picking entry 0 can't be mistaken for no pick.
    if (picked.changed) return picked.index;
    return std::nullopt;
}

}  // namespace harvel::ui::options::regional
