/*
 * Lets the user choose a queue by index and say whether it starts now. The body draws the controls
 * on the caller's pick each frame and writes changes straight into it, so the pick is what carries
 * the state from one frame to the next. Only OK or Enter turns it into an answer.
 */
#include "ui/dialogs/later/queue_pick_window.h"

#include "i18n/tr.h"
#include "ui/buttons/check/check_box.h"
#include "ui/buttons/push/push_button.h"
#include "ui/choice/combo/combo_box.h"
#include "ui/dialogs/helpers/design_rect.h"
#include "ui/memory/input/key_queries.h"
#include "ui/memory/labels/label.h"
#include "ui/memory/widget_ui.h"
#include "ui/theme/dark_mode.h"
#include "ui/widgets/mirror/mirror_frame.h"

namespace harvel::ui::dialogs {

namespace ui_input = memory::ui_input;
using buttons::winui::text_button;
using widgets::ButtonKind;

DialogStep<app::QueueChoice> queue_pick_window(DialogOwner& owner, app::QueuePick& pick) {
    const DialogRequest request{.id = "queue-pick",
                                .title = "Download later",
                                .base_size = queue_pick_size,
                                .minimize_button = false,
                                .on_top = std::nullopt,
                                .take_focus = false,
                                .fill = theme::active_palette().window};
    return show_dialog<app::QueueChoice>(owner, request, [&](memory::WidgetUi& ui, memory::Point origin) {
        return queue_pick_body(ui, pick, origin);
    });
}

DialogStep<app::QueueChoice> queue_pick_body(memory::WidgetUi& ui, app::QueuePick& pick, memory::Point origin) {
    widgets::MirrorScope mirror(origin.x, origin.x + queue_pick_size.width);
    memory::winui::right_label(ui, origin.x + 93, origin.y + 26, i18n::tr("Add to queue:"),
                               theme::active_palette().text, origin.x + 6);
    const auto picked = choice::winui::combo_box(ui, design_rect(origin, 100, 12, 328, 33), pick.queue_names,
                                                 pick.chosen, true, "queue-pick");
    // The index is taken over only when it lies inside the list, so an empty list can never change
    // the chosen index. A caller that passes an index within range therefore keeps one within
    // range.
    if (picked.changed && picked.index < pick.queue_names.size()) pick.chosen = picked.index;
    buttons::winui::check_box(ui, pick.start_now, origin.x + 100, origin.y + 44, "&Start the queue now", true);
    const bool ok =
        text_button(ui, design_rect(origin, 174, 78, 247, 99), "&OK", ButtonKind::default_button, false).clicked;
    const bool cancel = text_button(ui, design_rect(origin, 255, 78, 328, 99), "&Cancel", ButtonKind::normal, false).clicked;
    // Cancelling is tested before OK and wins when both come in one frame. It reports Closed
    // without a choice, but edits already written into the pick stay there, as nothing here
    // restores the earlier values.
    if (cancel || ui_input::escape_pressed(ui.input())) return Closed{};
    if (ok || ui_input::plain_enter_pressed(ui.input())) {
        // Built after the combo box and the check box have run, so a change made in this same
        // frame is part of the answer.
        return Done<app::QueueChoice>{app::QueueChoice{pick.chosen, pick.start_now}};
    }
    return Open{};
}

}  // namespace harvel::ui::dialogs
