// The new queue name dialog: its two lines, the name box (focused once per
// opening), the clash line and OK / Cancel.

#include "ui/dialogs/queue_name/queue_name_window.h"

#include "i18n/tr.h"
#include "model/schedule/queue_names.h"
#include "ui/buttons/push/control_ids.h"
#include "ui/buttons/push/push_button.h"
#include "ui/edit/box/edit_box.h"
#include "ui/memory/input/key_queries.h"
#include "ui/memory/interaction/focus.h"
#include "ui/memory/labels/hover_tip.h"
#include "ui/memory/labels/label.h"
#include "ui/memory/state/named_forms.h"
#include "ui/memory/widget_ui.h"
#include "ui/text_widgets/cut_labels.h"
#include "ui/theme/dark_mode.h"
#include "ui/widgets/mirror/mirror_frame.h"

namespace harvel::ui::dialogs {

// Asks for the name of a new queue and answers each frame with a step: still open, closed or
// accepted. The window function hands a fixed request to show_dialog, and the body draws the two
// lines, the box and the buttons inside it. The box edits the caller's string in place, so the
// accepted step carries no value and a cancel leaves the typed text there. One flag in the UI
// state outlives the frames: it records that the box has already asked for the focus.
DialogStep<> queue_name_window(DialogOwner& owner, std::string& name, std::span<const std::string> queue_names) {
    const DialogRequest request{.id = "queue-name",
                                .title = "Enter queue name",
                                .base_size = queue_name_size,
                                .minimize_button = false,
                                .on_top = std::nullopt,
                                .take_focus = false,
                                .fill = theme::active_palette().window};
    return show_dialog<std::monostate>(owner, request, [&](memory::WidgetUi& ui, memory::Point origin) {
        return queue_name_body(ui, queue_name_size.width, name, queue_names, origin);
    });
}

DialogStep<> queue_name_body(memory::WidgetUi& ui, float width, std::string& name,
                             std::span<const std::string> queue_names, memory::Point origin) {
    // Has to stay a named local: the mirroring between the two edges lasts as long as this object,
    // so everything drawn below falls under it.
    widgets::MirrorScope mirror(origin.x, origin.x + width);
    const auto& palette = theme::active_palette();
    memory::winui::label(ui, origin.x + 11, origin.y + 20, i18n::tr("Enter a name for the new queue that will be"),
                         palette.text);
    memory::winui::label(ui, origin.x + 11, origin.y + 33, i18n::tr("displayed in the list of queues"), palette.text);
    const memory::Rect box{origin.x + 11, origin.y + 46, origin.x + 269, origin.y + 69};
    // Fixed zeros in place of real coordinates keep the flag's id independent of where the body is
    // drawn.
    const memory::UiId focused_id = buttons::winui::position_id(ui, "queue-name-focused", 0, 0);
    // Asking on every frame would pull the focus back to the box whenever the user moved it to a
    // button.
    if (!memory::ui_state::get_bool(focused_id)) {
        memory::ui_memory::request_focus(ui, edit::winui::edit_box_id(ui, box));
        memory::ui_state::put_bool(focused_id, true);
    }
    edit::winui::edit_box(ui, box, name, true, false, false);

    // Judged after the box has run, on the text as it now stands. A name of blanks alone trims to
    // nothing, so it counts as empty and is never looked up among the queues.
    const bool empty = model::scheduler::trimmed_queue_name(name).empty();
    const bool taken = !empty && model::scheduler::queue_name_taken(name, queue_names);
    const bool valid = !empty && !taken;
    if (taken) {
        text_widgets::winui::elided_label(ui, origin.x + 11, origin.y + 80,
                                          i18n::tr("There is already a queue with this name"), palette.error,
                                          origin.x + 269, {"queue-name-taken"});
    }
    const memory::Rect ok_rect{origin.x + 55, origin.y + 87, origin.x + 128, origin.y + 108};
    const auto ok = buttons::winui::text_button(
        ui, ok_rect, "OK", valid ? widgets::ButtonKind::default_button : widgets::ButtonKind::disabled, valid);
    if (!valid) {
        memory::hover_tip(ui, ok,
                          taken ? i18n::tr("There is already a queue with this name") : i18n::tr("Type the queue's name"));
    }
    const bool cancel = buttons::winui::text_button(ui, {origin.x + 148, origin.y + 87, origin.x + 221, origin.y + 108},
                                                    "Cancel", widgets::ButtonKind::normal, false)
                            .clicked;
    const auto& input = ui.input();
    // Enter is read from the input and not through the OK button, so it needs its own test of
    // valid.
    const bool accepted = valid && (ok.clicked || memory::ui_input::plain_enter_pressed(input));
    const bool cancelled = cancel || memory::ui_input::escape_pressed(input);
    // Closed either way: the box takes the focus again at the next opening.
    if (accepted || cancelled) memory::ui_state::put_bool(focused_id, false);
    // Cancel is answered first: if Escape and Enter arrive in one frame, nothing is accepted.
    if (cancelled) return Closed{};
    if (accepted) return Done<std::monostate>{std::monostate{}};
    return Open{};
}

}  // namespace harvel::ui::dialogs
