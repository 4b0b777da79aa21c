/*
 * Draws the page in immediate mode: each frame lays the widgets out again from `origin`, and the
 * check boxes work straight on fields of the window's record. Because of that, the order of the
 * calls matters: the flags that enable the lower boxes are worked out after the boxes they depend
 * on, so a click counts in the same frame. Only the power action comes back as a result, and it is
 * written to the record by hand.
 */
#include "ui/progress/status/completion_page.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "i18n/atomic_save.h"
#include "i18n/tr.h"
#include "platform/desktop/file_icon_key.h"
#include "ui/buttons/check/check_box.h"
#include "ui/choice/combo/combo_box.h"
#include "ui/dialogs/helpers/design_rect.h"
#include "ui/fileicons/draw_file_icon.h"
#include "ui/memory/labels/label.h"
#include "ui/memory/widget_ui.h"
#include "ui/text_widgets/cut_labels.h"
#include "ui/theme/dark_mode.h"
#include "ui/widgets/paint/lines.h"

namespace harvel::ui::progress {

namespace {

// Left-to-right isolate around the path: its slashes and Latin names keep
// their order in a Persian line.
constexpr std::string_view ltr_isolate = "\u2066";
// Ends the isolate; without it the left-to-right run would reach into text placed after the path.
constexpr std::string_view pop_isolate = "\u2069";

}  // namespace

std::string save_to_text(const model::Item& row) {
    return std::string(ltr_isolate) + i18n::display_path(row.dest) + std::string(pop_isolate);
}

void completion_page(memory::WidgetUi& ui, app::progress::ProgressWindow& window, const model::Item& row,
                     memory::Point origin) {
    const auto& palette = theme::active_palette();
    memory::winui::single_line_label(ui, origin.x + 33, origin.y + 45, i18n::tr("Save To:"), palette.text,
                                     origin.x + 270);
    // The label is cut at x 270, so a longer translation counts as 237 points at most, and the
    // icon never moves further right than the cut needs.
    const float save_to_end =
        33 + std::min(std::ceil(memory::winui::body_text_width(ui, i18n::tr("Save To:"))), 270.0F - 33);
    // The icon stays at 90 while the label is short: a 40-point label ends at 73, and 73 + 6 is
    // below 90. A 100-point label ends at 133 and moves the icon to 139, and the path follows 20
    // points after that.
    const float icon_x = std::max(90.0F, std::ceil(save_to_end) + 6);
    const widgets::Rect icon = dialogs::design_rect(origin, icon_x, 33, icon_x + 16, 49);
    fileicons::draw_file_icon(ui.painter(), platform::file_icon_key(row.file_name), icon.x0, icon.y0, 16);
    text_widgets::winui::elided_label(ui, origin.x + icon_x + 20, origin.y + 45, save_to_text(row), palette.text,
                                      origin.x + 507, {"save-to-path"});

    buttons::winui::check_box(ui, window.show_complete_dialog, origin.x + 33, origin.y + 55,
                              "&Show download complete dialog", true);
    const widgets::Rect line = dialogs::design_rect(origin, 33, 74, 33 + 474, 75);
    widgets::paint_separator(ui.painter(), line.x0, line.y0, line.x1, line.y0, palette.group_line);
    memory::winui::label(ui, origin.x + 33, origin.y + 89,
                         i18n::tr("These settings are unavailable when \"Show download complete dialog\" is turned on"),
                         palette.text);
    // The options below belong to the case without the dialog. Nothing here clears their stored
    // values while they are disabled.
    const bool open = !window.show_complete_dialog;
    // No dial-up tool on this system: the box is shown, never enabled.
    window.hang_up = false;
    buttons::winui::check_box(ui, window.hang_up, origin.x + 33, origin.y + 96, "&Hang up modem when done", false);
    buttons::winui::check_box(ui, window.exit_when_done, origin.x + 33, origin.y + 114, "E&xit Harvel when done", open);
    buttons::winui::check_box(ui, window.turn_off, origin.x + 33, origin.y + 132, "T&urn off computer when done", open,
                              origin.x + 267);
    // The two nested controls need both conditions: the dialog switched off and "Turn off" ticked.
    const bool power = open && window.turn_off;
    buttons::winui::check_box(ui, window.force_close, origin.x + 52, origin.y + 148, "&Force processes to terminate",
                              power);
    // The position in this list is the value kept in `window.power_action`, so a new order would
    // change the meaning of choices already stored.
    const std::array<std::string, 3> actions{i18n::tr("Shut down"), i18n::tr("Sleep"), i18n::tr("Hibernate")};
    const auto picked = choice::winui::combo_box(ui, dialogs::design_rect(origin, 267, 134, 386, 155), actions,
                                                 window.power_action, power, "progress-turn-off");
    // The bound is checked on the full index, before the cast to one byte could wrap it; only 0, 1
    // or 2 is stored here.
    if (picked.changed && picked.index < actions.size()) window.power_action = static_cast<std::uint8_t>(picked.index);
}

}  // namespace harvel::ui::progress
