// The checksum window's body: the label, the focused edit box, the status
// line in its colour, the file's own checksum after a mismatch, and the
// two buttons with Enter and Escape.

#include "ui/dialogs/checksum/checksum_window.h"

#include <string>

#include "app/checksum/checksum_windows.h"
#include "app/core/app.h"
#include "app/dialogs/property_outcomes.h"
#include "app/launch/checksum_check.h"
#include "i18n/tr.h"
#include "ui/buttons/push/button_row.h"
#include "ui/edit/box/edit_box.h"
#include "ui/edit/box/field_label.h"
#include "ui/memory/input/key_queries.h"
#include "ui/memory/interaction/focus.h"
#include "ui/memory/labels/hover_tip.h"
#include "ui/memory/labels/label.h"
#include "ui/memory/widget_ui.h"
#include "ui/text_widgets/cut_labels.h"
#include "ui/text_widgets/readonly_box.h"
#include "ui/theme/dark_mode.h"
#include "ui/widgets/mirror/mirror_frame.h"

namespace harvel::ui::dialogs {
namespace {

using app::checksum::ChecksumAnswer;
using app::checksum::Tone;

// The return after the switch covers a value outside the four tones, which would otherwise run off
// the end of the function.
theme::Colour tone_colour(Tone tone) {
    const auto& palette = theme::active_palette();
    switch (tone) {
        case Tone::text: return palette.text;
        case Tone::muted: return palette.text_muted;
        case Tone::success: return palette.success;
        case Tone::error: return palette.error;
    }
    return palette.text;
}

}  // namespace

// Runs one frame of a download's window. The height is settled from the view before the body runs:
// 118, or 148 with the file's own checksum. If the body changes that view, the window's size
// follows on the next frame.
ChecksumAnswer checksum_window(DialogOwner& owner, app::ChecksumWindowState& window,
                               const app::checksum::CheckStarter& start) {
    const bool own_shown = app::checksum::checksum_view(window).own_checksum.has_value();
    // The download's id is part of the window's id, so windows for several downloads can be open
    // together without sharing state.
    const std::string id = "checksum-" + std::to_string(window.download_id);
    const DialogRequest request{.id = id,
                                .title = "Verify checksum",
                                .base_size = {checksum_size.width, checksum_size.height + (own_shown ? checksum_own_line : 0)},
                                .minimize_button = false,
                                .on_top = std::nullopt,
                                .take_focus = false,
                                .fill = theme::active_palette().window};
    // Kept outside the body because the dialog step carries no value here. It stays at its
    // default, which asks for nothing, unless the body or the close below fills it.
    ChecksumAnswer body_answer;
    const auto step = show_dialog<std::monostate>(owner, request, [&](memory::WidgetUi& ui, memory::Point origin) {
        body_answer = checksum_body(ui, window, start, origin);
        return body_answer.close ? DialogStep<>{Done<std::monostate>{}} : DialogStep<>{Open{}};
    });
    // The window manager's close is the second button's answer.
    if (kind_of(step) == StepKind::closed) body_answer = app::checksum::press_second(window);
    // Called every frame, with or without a button pressed, so the window's own rules can still
    // change the answer.
    return app::checksum::end_of_frame(window, body_answer);
}

ChecksumAnswer checksum_body(memory::WidgetUi& ui, app::ChecksumWindowState& window,
                             const app::checksum::CheckStarter& start, memory::Point origin) {
    const float width = checksum_size.width;
    widgets::MirrorScope mirror(origin.x, origin.x + width);
    const auto& palette = theme::active_palette();
    const memory::Rect box{origin.x + 11, origin.y + 31, origin.x + 419, origin.y + 54};
    if (!window.focused) {
        // The box's id is worked out from its rectangle before the box is drawn. The same `box`
        // must be passed to both calls, or the focus goes to an id that nothing has.
        memory::ui_memory::request_focus(ui, edit::winui::edit_box_id(ui, box));
        window.focused = true;
    }
    const auto typed = edit::winui::edit_box(ui, box, window.text, true, false, false);
    // Reported before the view is taken below, so the status line and the buttons already fit the
    // new text in this frame.
    if (typed.changed) app::checksum::text_changed(window);
    edit::winui::field_label(ui, typed.id, origin.x + 11, origin.y + 21,
                             "&Expected checksum (MD5, SHA-1, SHA-256, SHA-512 or CRC32):", palette.text, true,
                             origin.x + 419);

    const app::checksum::ChecksumView view = app::checksum::checksum_view(window);
    if (!view.status.empty()) {
        text_widgets::winui::elided_label(ui, origin.x + 11, origin.y + 72, view.status, tone_colour(view.tone),
                                          origin.x + 419, {"checksum-status"});
    }
    // Moves the buttons down by the same 30 that the window grew by: their row starts at 87, or at
    // 117 with the file's own checksum shown.
    float below = 0;
    if (view.own_checksum) {
        const auto got = text_widgets::winui::readonly_box(
            ui, {origin.x + 11, origin.y + 80, origin.x + 419, origin.y + 103}, *view.own_checksum, true, {"checksum-got"});
        memory::hover_tip(ui, got, i18n::tr("The file's own checksum"));
        below = checksum_own_line;
    }

    using buttons::winui::RowButton;
    // The order matters: index 0 is the first button and index 1 the second, in the presses read
    // below and in the tip.
    const std::vector<RowButton> row{
        {view.with_file ? "&Verify" : "&OK", view.first_enabled ? widgets::ButtonKind::default_button : widgets::ButtonKind::disabled},
        {view.with_file ? "&Close" : "&Cancel", widgets::ButtonKind::normal},
    };
    const auto pressed = buttons::winui::button_row(ui, row, origin.x, origin.y + 87 + below, 0, 419);
    if (!view.first_enabled) memory::hover_tip(ui, pressed[0], view.first_tip);

    const auto& input = ui.input();
    // The second button and Escape are tested first, so they win if both come in one frame. Enter
    // has to be guarded by first_enabled, as the key arrives even while the button is disabled.
    if (pressed[1].clicked || memory::ui_input::escape_pressed(input)) return app::checksum::press_second(window);
    if (view.first_enabled && (pressed[0].clicked || memory::ui_input::plain_enter_pressed(input)))
        return app::checksum::press_first(window, start);
    // An empty answer leaves the window open.
    return {};
}

void show_checksum_windows(app::App& app, DialogOwner& owner) {
    // The wake handle is copied into the starter, so a check can carry it to its own thread
    // without referring back to this frame.
    const app::checksum::CheckStarter start = [wake = app.window_wake()](app::launch::ChecksumCheck check) {
        app::launch::spawn_checksum_check(std::move(check), wake);
    };
    // The list is taken out of the app before the loop, so a window added to the app's list
    // meanwhile cannot disturb the iteration. Such a window is appended after the kept ones below:
    // with A and B kept and C added, the list becomes A, B, C.
    std::vector<app::ChecksumWindowState> open = std::exchange(app.checksum_windows, {});
    std::vector<app::ChecksumWindowState> kept;
    for (app::ChecksumWindowState& window : open) {
        // A download removed meanwhile takes its window with it.
        if (!app.find_item(window.download_id)) continue;
        const ChecksumAnswer answer = checksum_window(owner, window, start);
        if (!answer.close) {
            kept.push_back(std::move(window));
            continue;
        }
        // A window may close without a checksum, as when the user cancels; it is then dropped and
        // nothing is handed in. What is handed in here is applied at the end of this same call.
        if (answer.checksum) app.checksum_results->put(window.download_id, *answer.checksum);
    }
    std::move(app.checksum_windows.begin(), app.checksum_windows.end(), std::back_inserter(kept));
    app.checksum_windows = std::move(kept);
    app::apply_checksum_results(app);
}

}  // namespace harvel::ui::dialogs
