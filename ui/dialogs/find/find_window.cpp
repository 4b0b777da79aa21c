/*
 * Builds the search dialog and turns each frame of it into a step. `find_window` hands the
 * window's description to `show_dialog` together with a body that runs `find_body`. The body draws
 * the fields straight onto the caller's `FindState`, then judges that state, sizes the Find button
 * for its translated caption, and reads the buttons and keys last. The state outlives the frames,
 * so text, ticks and the focus mark carry over from one to the next, and a request is built from
 * it only on the frame that ends in `Done`.
 */
#include "ui/dialogs/find/find_window.h"

#include <algorithm>
#include <cmath>

#include "i18n/tr.h"
#include "ui/buttons/check/check_box.h"
#include "ui/buttons/push/push_button.h"
#include "ui/dialogs/helpers/design_rect.h"
#include "ui/edit/box/edit_box.h"
#include "ui/edit/box/field_label.h"
#include "ui/memory/input/key_queries.h"
#include "ui/memory/interaction/focus.h"
#include "ui/memory/labels/access_keys.h"
#include "ui/memory/labels/hover_tip.h"
#include "ui/memory/labels/label.h"
#include "ui/memory/widget_ui.h"
#include "ui/theme/dark_mode.h"
#include "ui/widgets/mirror/mirror_frame.h"
#include "ui/widgets/paint/lines.h"

namespace harvel::ui::dialogs {

// Width 120 gives floor(73 - 23.5) = 49. From 161 on, 190 - width is the smaller value, so the
// right edge stays at 190 and the button grows to the left only; 179 lands exactly on 11.
float find_button_x(float width) {
    return std::max(11.0F, std::min(std::floor(73 - (width - 73) / 2), 190 - width));
}

DialogStep<app::find::FindRequest> find_window(DialogOwner& owner, app::find::FindState& state) {
    const DialogRequest request{.id = "find",
                                .title = "Find file",
                                .base_size = find_size,
                                .minimize_button = false,
                                .on_top = std::nullopt,
                                .take_focus = false,
                                .fill = theme::active_palette().window};
    return show_dialog<app::find::FindRequest>(owner, request, [&](memory::WidgetUi& ui, memory::Point origin) {
        return find_body(ui, state, origin);
    });
}

DialogStep<app::find::FindRequest> find_body(memory::WidgetUi& ui, app::find::FindState& state, memory::Point origin) {
    namespace ui_input = memory::ui_input;
    using buttons::winui::check_box;
    using buttons::winui::text_button;
    using widgets::ButtonKind;
    widgets::MirrorScope mirror(origin.x, origin.x + find_size.width);
    const theme::Palette& palette = theme::active_palette();
    const auto text = edit::winui::edit_box_padded(ui, design_rect(origin, 11, 31, 335, 54), state.text, true, false);
    edit::winui::field_label(ui, text.id, origin.x + 11, origin.y + 21, "Fi&nd:", palette.text);
    // Asked for once and remembered in the state: a request on each frame would pull the keyboard
    // back here from the boxes and buttons. It follows the edit box because it needs that box's
    // id.
    if (!state.focused) {
        memory::ui_memory::request_focus(ui, text.id);
        state.focused = true;
    }
    check_box(ui, state.in_name, origin.x + 11, origin.y + 60, "F&ile name or part of the name", true);
    check_box(ui, state.in_description, origin.x + 11, origin.y + 82, "&Description or part of the description", true);
    check_box(ui, state.in_sites, origin.x + 11, origin.y + 104, "&Site name/Download link/Parent web page/Referer",
              true);
    widgets::paint_etched_line(ui.painter(), origin.x + 11, origin.y + 143, 324);
    check_box(ui, state.match_case, origin.x + 23, origin.y + 159, "&Match case", true);
    check_box(ui, state.whole_string, origin.x + 23, origin.y + 180, "Match &whole string only", true);

    // Taken after the fields were handed the state, and used three times below: for the button's
    // look, its hover and the answer.
    const bool can_find = app::find::can_find(state);
    const float caption = memory::winui::body_text_width(ui, memory::winui::strip_marks(i18n::tr("&Find")).text);
    // The caption is measured without its access key mark. Up to 69 points keep the design width
    // of 73; 80 gives 96, and 170 would give 186 but stops at 179, the widest that fits between 11
    // and 190.
    const float width = std::clamp(caption > 69 ? std::ceil(caption + 16) : 73.0F, 73.0F, 179.0F);
    const float left = find_button_x(width);
    const auto find = text_button(ui, design_rect(origin, left, 207, left + width, 228), "&Find",
                                  can_find ? ButtonKind::default_button : ButtonKind::disabled, false);
    memory::tr_hover(ui, find, !can_find, "Type what to find, and tick at least one place to look");
    const bool cancel =
        text_button(ui, design_rect(origin, 198, 207, 271, 228), "&Cancel", ButtonKind::normal, false).clicked;
    // Cancel and Escape come first, so they win over Find or Enter in the same frame, and they
    // work with nothing to find.
    if (cancel || ui_input::escape_pressed(ui.input())) return Closed{};
    // The disabled look covers only the button; this return also keeps Enter from sending a
    // request that can't be searched for.
    if (!can_find) return Open{};
    if (find.clicked || ui_input::plain_enter_pressed(ui.input())) {
        return Done<app::find::FindRequest>{app::find::request_of(state)};
    }
    return Open{};
}

}  // namespace harvel::ui::dialogs
