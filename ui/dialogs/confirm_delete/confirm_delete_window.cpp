/*
 * Asks for confirmation in a window that grows with its question. Each frame reads the extra
 * height remembered under the dialog's id, sizes the window with it and shifts everything below
 * the question by the same amount. The body then counts the lines it has just drawn and remembers
 * the growth for the next frame. The two check boxes edit the caller's question in place, and
 * their values are copied into the answer on confirmation.
 */
#include "ui/dialogs/confirm_delete/confirm_delete_window.h"

#include "ui/buttons/check/check_box.h"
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

DialogStep<app::DeleteChoice> confirm_delete_window(DialogOwner& owner, app::DeleteConfirmation& asked) {
    // Read once and used for both the window and the body, so the two agree within a frame even
    // though the body stores a new value while it runs.
    const float extra = memory::ui_state::get_grow(confirm_delete_id);
    const DialogRequest request{.id = confirm_delete_id,
                                .title = "Confirm deletion of downloads",
                                .base_size = {confirm_delete_size.width, confirm_delete_size.height + extra},
                                .minimize_button = false,
                                .on_top = true,
                                .take_focus = true,
                                .fill = theme::active_palette().window};
    return show_dialog<app::DeleteChoice>(owner, request, [&](memory::WidgetUi& ui, memory::Point origin) {
        return confirm_delete_body(ui, asked, extra, origin);
    });
}

DialogStep<app::DeleteChoice> confirm_delete_body(memory::WidgetUi& ui, app::DeleteConfirmation& asked, float extra,
                                                  memory::Point origin) {
    namespace ui_input = memory::ui_input;
    using buttons::winui::text_button;
    using widgets::ButtonKind;
    widgets::MirrorScope mirror(origin.x, origin.x + confirm_delete_size.width);
    const std::size_t count = asked.ids.size();
    const std::size_t lines =
        paragraphs::winui::paragraph(ui, origin.x + 11, origin.y + 21, app::delete_question_text(count, asked.name,
                                                                                                 asked.incomplete),
                                     theme::active_palette().text, origin.x + 362, 13);
    // Three lines fit the base layout. Five lines add 2 × 13 = 26, so the next frame is 172 high
    // and the first box moves from 60 to 86.
    paragraphs::remember_extra_lines(ui, confirm_delete_id, lines, 3);
    buttons::winui::check_box(ui, asked.delete_files, origin.x + 24, origin.y + 60 + extra,
                              app::delete_files_label(asked), true);
    const bool yes = text_button(ui, design_rect(origin, 94, 86 + extra, 167, 107 + extra), "&Yes",
                                 ButtonKind::default_button, true)
                         .clicked;
    const bool no =
        text_button(ui, design_rect(origin, 207, 86 + extra, 280, 107 + extra), "&No", ButtonKind::normal, false)
            .clicked;
    buttons::winui::check_box(ui, asked.dont_show_again, origin.x + 24, origin.y + 120 + extra,
                              "&Don't show this dialog again", true);
    // Tested before Yes, so a frame with both Escape and Enter deletes nothing. No choice is
    // returned, though the boxes' edits stay in `asked`.
    if (no || ui_input::escape_pressed(ui.input())) return Closed{};
    if (yes || ui_input::plain_enter_pressed(ui.input())) {
        // Built after both boxes were handled, so a tick made in this same frame is included.
        return Done<app::DeleteChoice>{{.delete_files = asked.delete_files, .dont_show_again = asked.dont_show_again}};
    }
    return Open{};
}

}  // namespace harvel::ui::dialogs
