/*
 * Asks what to do with a link that is already listed and returns one of three numbered answers.
 * The selection lives in the caller's question, so it lasts from frame to frame; clicks and arrow
 * keys both write to it before the closing keys and buttons are tested. The window function only
 * describes the frame and hands each pass to the body.
 */
#include "ui/dialogs/duplicate/duplicate_window.h"

#include <array>
#include <string_view>

#include "i18n/bidi.h"
#include "i18n/tr.h"
#include "ui/buttons/check/check_box.h"
#include "ui/buttons/focus/focus_rules.h"
#include "ui/buttons/push/push_button.h"
#include "ui/dialogs/helpers/design_rect.h"
#include "ui/memory/input/key_queries.h"
#include "ui/memory/labels/hover_tip.h"
#include "ui/memory/labels/label.h"
#include "ui/memory/widget_ui.h"
#include "ui/theme/dark_mode.h"
#include "ui/widgets/mirror/mirror_frame.h"

namespace harvel::ui::dialogs {
namespace {

namespace ui_input = memory::ui_input;
using buttons::winui::text_button;
using widgets::ButtonKind;

// The texts of `duplicate_action`'s values 1 to 3.
constexpr std::array<std::string_view, 3> choices{
    "Add the duplicate with a &numbered file name",
    "Add the duplicate and over&write the existing file",
    "&If existing file is complete, show download complete dialog; otherwise resume it.",
};

}  // namespace

DialogStep<std::uint64_t> duplicate_window(DialogOwner& owner, app::DuplicateQuestion& question) {
    const DialogRequest request{.id = "duplicate",
                                .title = "Duplicate download link",
                                .base_size = duplicate_size,
                                .minimize_button = false,
                                .on_top = true,
                                .take_focus = true,
                                .fill = theme::active_palette().window};
    return show_dialog<std::uint64_t>(owner, request, [&](memory::WidgetUi& ui, memory::Point origin) {
        return duplicate_body(ui, question, origin);
    });
}

// The choice should come in as 1 to 3. Any other value leaves all three radio buttons unmarked,
// and OK returns it as it is.
DialogStep<std::uint64_t> duplicate_body(memory::WidgetUi& ui, app::DuplicateQuestion& question,
                                         memory::Point origin) {
    widgets::MirrorScope mirror(origin.x, origin.x + duplicate_size.width);
    const theme::Colour text = theme::active_palette().text;
    memory::winui::label(ui, origin.x + 11, origin.y + 21, i18n::tr("This address is already in the list of downloads:"),
                         text);
    const std::string name = i18n::isolate_auto(question.existing_name);
    const auto shown = memory::winui::single_line_label(ui, origin.x + 11, origin.y + 39, name, text, origin.x + 449);
    // The tip with the full name is added only when the label had to alter the name to fit before
    // x = 449.
    if (shown.changed) memory::full_text_tip(ui, shown.rect, "duplicate-name", "name", name);

    std::array<memory::Response, choices.size()> radios;
    for (std::size_t i = 0; i < choices.size(); ++i) {
        // Answers count from 1 and the array from 0: the third text, at y = 52 + 40 = 92, stands
        // for 3.
        const std::uint64_t value = i + 1;
        radios[i] = buttons::winui::radio_button(ui, question.choice == value, origin.x + 14,
                                                 origin.y + 52 + 20 * static_cast<float>(i), choices[i], true);
        if (radios[i].clicked) question.choice = value;
    }
    // The radio button the arrow keys move the focus to is the answer.
    const buttons::winui::FocusMove move = buttons::winui::focus_order(ui, radios);
    // The index counts from 0 here too, so moving to the second button stores 2.
    if (move.moved) question.choice = move.index + 1;

    const bool ok = text_button(ui, design_rect(origin, 295, 124, 368, 145), "&OK", ButtonKind::default_button, false).clicked;
    const bool cancel = text_button(ui, design_rect(origin, 376, 124, 449, 145), "&Cancel", ButtonKind::normal, false).clicked;
    // Cancel and Escape win over OK and Enter in the same frame, and the choice is then not
    // returned.
    if (cancel || ui_input::escape_pressed(ui.input())) return Closed{};
    if (ok || ui_input::plain_enter_pressed(ui.input())) return Done<std::uint64_t>{question.choice};
    return Open{};
}

}  // namespace harvel::ui::dialogs
