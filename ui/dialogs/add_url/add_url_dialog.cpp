/*
 * Draws the window for a new download address and turns each frame into a step: still open,
 * closed, or done with an accepted address. add_url_window first brings the dialog's state up to
 * date, then has show_dialog call add_url_body, which draws and reads the input. What must outlast
 * a frame, such as the text, the open history list, the error and the given focus, is kept in
 * AddUrlDialog.
 */
#include "ui/dialogs/add_url/add_url_dialog.h"

#include "app/watch/clipboard_service.h"
#include "i18n/tr.h"
#include "ui/buttons/check/check_box.h"
#include "ui/buttons/push/push_button.h"
#include "ui/choice/combo/editable_combo.h"
#include "ui/dialogs/helpers/design_rect.h"
#include "ui/edit/box/edit_box.h"
#include "ui/edit/box/field_label.h"
#include "ui/memory/input/key_queries.h"
#include "ui/memory/interaction/focus.h"
#include "ui/memory/labels/access_keys.h"
#include "ui/memory/labels/label.h"
#include "ui/memory/widget_ui.h"
#include "ui/text_widgets/cut_labels.h"
#include "ui/theme/dark_mode.h"
#include "ui/widgets/mirror/mirror_frame.h"
#include "ui/widgets/paint/lines.h"

namespace harvel::ui::dialogs {
namespace {

namespace ui_input = memory::ui_input;
using buttons::winui::text_button;
using widgets::ButtonKind;
using widgets::Rect;

}  // namespace

DialogStep<app::AcceptedAddress> add_url_window(DialogOwner& owner, app::AddUrlDialog& dialog,
                                                const model::Settings& settings) {
    // Asked again each frame while a request is there; until an answer has come, the dialog is
    // left alone.
    if (dialog.clipboard_request) {
        if (auto answer = app::clipboard::take_answer(*dialog.clipboard_request)) {
            app::take_clipboard_answer(dialog, *answer);
        }
    }
    // Follows the clipboard step, so an address that has just arrived is already there for the
    // site login in this frame.
    app::follow_site_login(dialog, settings);
    const DialogRequest request{.id = "add-url",
                                .title = "Enter new address to download",
                                .base_size = add_url_size,
                                .minimize_button = false,
                                .on_top = std::nullopt,
                                .take_focus = false,
                                .fill = theme::active_palette().window};
    return show_dialog<app::AcceptedAddress>(owner, request, [&](memory::WidgetUi& ui, memory::Point origin) {
        return add_url_body(ui, dialog, origin);
    });
}

// The order of drawing matters: boxes come before their labels, which need the box's id, and the
// keys are judged after the history box has had its turn.
DialogStep<app::AcceptedAddress> add_url_body(memory::WidgetUi& ui, app::AddUrlDialog& dialog,
                                              memory::Point origin) {
    widgets::MirrorScope mirror(origin.x, origin.x + add_url_size.width);
    const theme::Palette& palette = theme::active_palette();
    // Each label keeps its place unless its text would reach its field;
    // then it moves away from the field into the room before it.
    const auto label_x = [&](float x, std::string_view english, float field, float room_start) {
        return memory::winui::fitted_label_x(ui, origin.x + x, memory::winui::strip_marks(i18n::tr(english)).text,
                                             origin.x + field + 1, origin.x + room_start);
    };
    // Enter and Escape belong to the history list while it is open.
    const bool list_was_open = dialog.history_open;
    const std::string before = dialog.address;
    const Rect box = design_rect(origin, 68, 11, 464, 32);
    const choice::winui::HistoryNames names{.key = "add-url", .list = "add-url-history",
                                            .empty_text = i18n::tr("No addresses yet")};
    const auto field = choice::winui::history_combo(ui, box, dialog.address, dialog.history, names, dialog.history_open);
    // An old error goes away once the address really differs. With the list open at the start of
    // the frame it stays.
    if (field.changed && dialog.address != before && !list_was_open) dialog.error.reset();
    edit::winui::field_label(ui, field.id, label_x(12, "&Address", 68, 4), origin.y + 25, "&Address", palette.text);
    // Asked for once only; repeating it each frame would pull the focus back from the login boxes.
    if (!dialog.focus_given) {
        memory::ui_memory::request_focus(ui, field.id);
        dialog.focus_given = true;
    }
    const bool enter = ui_input::plain_enter_pressed(ui.input());
    const bool escape = ui_input::escape_pressed(ui.input());

    const std::string caption = memory::winui::strip_marks(i18n::tr("&Use authorization")).text;
    // The gap in the frame's top line has to fit the caption. The English one has a fixed end at
    // 124; a translation is measured, from the box at 20 past the label's offset, with 2 to spare.
    const float gap_end = caption == "Use authorization"
                              ? 124
                              : 20 + buttons::winui::check_label_offset + memory::winui::body_text_width(ui, caption) + 2;
    // The frame mirrors its own gap.
    widgets::group_frame(ui.painter(), design_rect(origin, 11, 45, 464, 85),
                         widgets::FrameGap{origin.x + 20, origin.x + gap_end});
    // Drawn before the login boxes, so a click here enables or disables them in the same frame.
    buttons::winui::check_box(ui, dialog.use_authorization, origin.x + 20, origin.y + 39, "&Use authorization", true);
    const theme::Colour login_colour = dialog.use_authorization ? palette.text : palette.text_disabled;
    const auto login =
        edit::winui::edit_box_padded(ui, design_rect(origin, 116, 55, 233, 78), dialog.login, dialog.use_authorization, false);
    edit::winui::field_label(ui, login.id, label_x(84, "&Login", 116, 20), origin.y + 69, "&Login", login_colour,
                             dialog.use_authorization);
    const auto password =
        edit::winui::edit_box_padded(ui, design_rect(origin, 342, 55, 455, 78), dialog.password, dialog.use_authorization, true);
    // The label may move left as far as 241, which keeps it clear of the login box ending at 233.
    edit::winui::field_label(ui, password.id, label_x(289, "&Password", 342, 241), origin.y + 69, "&Password",
                             login_colour, dialog.use_authorization);

    const bool ok = text_button(ui, design_rect(origin, 475, 12, 554, 31), "&OK", ButtonKind::default_button, false).clicked;
    const bool cancel = text_button(ui, design_rect(origin, 475, 40, 554, 61), "&Cancel", ButtonKind::normal, false).clicked;

    if (dialog.error) {
        text_widgets::winui::elided_label(ui, origin.x + 12, origin.y + 102, *dialog.error, palette.error,
                                          origin.x + 554, std::string_view("add-url-error"));
    }

    // Cancel is tested first, so it wins over an Enter in the same frame.
    if (cancel) return Closed{};
    // The OK button works whatever the list does, but Enter counts only if the list was closed
    // both before and after the box was drawn.
    const bool submit = ok || (!list_was_open && !dialog.history_open && enter);
    if (!list_was_open && !dialog.history_open && !submit && escape) return Closed{};
    if (!submit) return Open{};
    // If the address isn't accepted the window stays open. The error line is drawn above, so an
    // error set by this call shows in the next frame.
    if (auto accepted = app::submit_address(dialog)) return Done<app::AcceptedAddress>{std::move(*accepted)};
    return Open{};
}

}  // namespace harvel::ui::dialogs
