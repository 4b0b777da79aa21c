/*
 * Asks a yes/no question about the downloads still waiting and answers with a bool. The window
 * function sizes the dialog and hands each frame to the body, which draws the text and both
 * buttons and turns clicks and keys into a step. The two share the growth kept under one id, so
 * that a longer text gets a taller window.
 */
#include "ui/dialogs/later/cancel_waiting_window.h"

#include "app/dialogs/add_url_outcomes.h"
#include "ui/buttons/push/push_button.h"
#include "ui/dialogs/helpers/design_rect.h"
#include "ui/memory/input/key_queries.h"
#include "ui/memory/state/named_forms.h"
#include "ui/memory/widget_ui.h"
#include "ui/paragraphs/prose/extra_height.h"
#include "ui/paragraphs/prose/paragraph.h"
#include "ui/theme/dark_mode.h"
#include "ui/widgets/mirror/mirror_frame.h"

namespace harvel::ui::dialogs {

namespace ui_input = memory::ui_input;
using buttons::winui::text_button;
using widgets::ButtonKind;

constexpr std::string_view cancel_waiting_id = "cancel-waiting";

DialogStep<bool> cancel_waiting_window(DialogOwner& owner, std::size_t waiting) {
    // Read once and used for both the window height and the button positions, which must agree.
    // With an extra of 13 the window is 113 high and the buttons end at 97, leaving the same 16
    // below them as without it.
    const float extra = memory::ui_state::get_grow(cancel_waiting_id);
    const DialogRequest request{.id = cancel_waiting_id,
                                .title = "Harvel",
                                .base_size = {cancel_waiting_size.width, cancel_waiting_size.height + extra},
                                .minimize_button = false,
                                .on_top = true,
                                .take_focus = true,
                                .fill = theme::active_palette().window};
    return show_dialog<bool>(owner, request, [&](memory::WidgetUi& ui, memory::Point origin) {
        return cancel_waiting_body(ui, waiting, extra, origin);
    });
}

DialogStep<bool> cancel_waiting_body(memory::WidgetUi& ui, std::size_t waiting, float extra, memory::Point origin) {
    widgets::MirrorScope mirror(origin.x, origin.x + cancel_waiting_size.width);
    const std::size_t lines =
        paragraphs::winui::paragraph(ui, origin.x + 11, origin.y + 21, app::cancel_waiting_text(waiting),
                                     theme::active_palette().text, origin.x + 362, 13);
    paragraphs::remember_extra_lines(ui, cancel_waiting_id, lines, 2);
    const bool yes = text_button(ui, design_rect(origin, 94, 63 + extra, 167, 84 + extra), "Yes",
                                 ButtonKind::default_button, true)
                         .clicked;
    const bool no =
        text_button(ui, design_rect(origin, 207, 63 + extra, 280, 84 + extra), "No", ButtonKind::normal, false).clicked;
    // No is tested first, so if both answers arrive in one frame the result is false and the
    // waiting downloads are not cancelled. Both answers are Done; the body itself never returns
    // Closed.
    if (no || ui_input::escape_pressed(ui.input())) return Done<bool>{false};
    if (yes || ui_input::plain_enter_pressed(ui.input())) return Done<bool>{true};
    return Open{};
}

}  // namespace harvel::ui::dialogs
