/*
 * Shows the results of the integration check as a list of marked rows, with buttons along the
 * bottom that depend on the first failed row. test_offer decides which help to offer, and
 * integration_test draws it and answers whether the window stays open. A request for set-up goes
 * out through set_up_asked, apart from that answer. The rows are read and never changed here.
 */
#include "ui/options/integration_test_window.h"

#include <algorithm>
#include <string>

#include "app/help/guide_topics.h"
#include "app/help/guides.h"
#include "i18n/tr.h"
#include "ui/buttons/push/push_button.h"
#include "ui/dialogs/helpers/design_rect.h"
#include "ui/memory/input/key_queries.h"
#include "ui/memory/labels/label.h"
#include "ui/memory/labels/row_layout.h"
#include "ui/text_widgets/cut_labels.h"
#include "ui/theme/dark_mode.h"
#include "ui/widgets/mirror/mirror_frame.h"

namespace harvel::ui::options {
namespace {

namespace ext = app::extension;
using dialogs::design_rect;

// Gives null when all rows are good or there are none. The pointer leads into the caller's vector,
// so it holds only while that vector is unchanged.
const ext::IntegrationCheck* first_bad(const std::vector<ext::IntegrationCheck>& rows) {
    const auto found = std::ranges::find_if(rows, [](const auto& row) { return !row.good; });
    return found == rows.end() ? nullptr : &*found;
}

void draw_rows(memory::WidgetUi& ui, const std::vector<ext::IntegrationCheck>& rows, memory::Point origin) {
    const theme::Palette& palette = theme::active_palette();
    float y = 0;
    for (std::size_t index = 0; index < rows.size(); ++index) {
        const ext::IntegrationCheck& row = rows[index];
        // y gathers the height used so far, 22 for a row and 18 more for a detail. If the first
        // row has a detail, its text is at 22, the detail at 40 and the second row at 62.
        y += 22;
        memory::winui::label(ui, origin.x + 14, origin.y + y, row.good ? "\u2714" : "\u2716",
                             row.good ? palette.success : palette.error);
        memory::winui::label(ui, origin.x + 34, origin.y + y, row.text, palette.text);
        if (!row.detail) continue;
        y += 18;
        text_widgets::winui::elided_label(ui, origin.x + 34, origin.y + y, *row.detail, palette.text, origin.x + 426,
                                          text_widgets::WidgetKey("test-detail", index));
    }
}

}  // namespace

TestOffer test_offer(const std::vector<ext::IntegrationCheck>& rows, TestPlace place) {
    const ext::IntegrationCheck* bad = first_bad(rows);
    // Later failures are not looked at: if the first one has no help anchor, nothing is offered
    // even when the second has one.
    if (!bad || !bad->help_anchor) return {};
    return {.how_to_fix = true,
            .set_up = *bad->help_anchor == "not-installed" && !place.portable && !place.temp_folder};
}

TestAnswer integration_test(memory::WidgetUi& ui, float width, const std::vector<ext::IntegrationCheck>& rows,
                            float height, TestPlace place, bool& set_up_asked, memory::Point origin) {
    widgets::MirrorScope mirror(origin.x, origin.x + width);
    draw_rows(ui, rows, origin);
    // Measured from the bottom, so the buttons follow the window's height: at 300 they run from
    // 254 to 279.
    const float top = height - 46, bottom = top + 25;
    const TestOffer offer = test_offer(rows, place);
    std::vector<memory::winui::ButtonRowItem> items;
    if (offer.how_to_fix) items.push_back({"How to fix it", 73});
    if (offer.set_up) items.push_back({"Set it up", 73});
    const text::MeasureText measure = [&ui](std::string_view text) { return memory::winui::body_text_width(ui, text); };
    // The row may use the space up to 345, which with the gap of 8 meets "Close" at 353.
    const auto spans = memory::winui::button_row_layout(measure, 345, 8, items, 200);
    for (std::size_t i = 0; i < spans.size() && i < items.size(); ++i) {
        const bool clicked = buttons::winui::text_button(ui,
                                                         design_rect(origin, spans[i].x, top,
                                                                     spans[i].x + spans[i].width, bottom),
                                                         items[i].caption, widgets::ButtonKind::normal, false)
                                 .clicked;
        if (!clicked) continue;
        // Buttons are told apart by caption, so this text must match the one pushed above. The
        // other branch may use the first bad row and its anchor unchecked, because test_offer sets
        // how_to_fix only when both exist.
        if (items[i].caption == "Set it up") set_up_asked = true;
        else app::help::open_guide(std::string(app::help::browser_help_page) + *first_bad(rows)->help_anchor);
    }
    const bool close = buttons::winui::text_button(ui, design_rect(origin, 353, top, 426, bottom), "Close",
                                                   widgets::ButtonKind::default_button, true)
                           .clicked;
    // Escape and Enter both count as "Close". set_up_asked is never set back to false here, so the
    // caller has to start it at false.
    if (close || memory::ui_input::escape_or_enter_pressed(ui.input())) return TestAnswer::closed;
    return TestAnswer::keep_open;
}

}  // namespace harvel::ui::options
