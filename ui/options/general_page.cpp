/*
 * Draws the browser and system integration page once per call and applies clicks and keys to the
 * OptionsState it is given. Settings change in state.working, while recording, the table's
 * selection and scroll, and the open sub-window are carried from frame to frame in the state
 * itself. The shortcut row is a small state machine around state.hotkey_recording:
 * hotkey_recorder.cpp decides what a key does and what text is shown, and this code handles
 * clicks, focus of the keys and painting. The check for an open sub-window has to come last, after
 * the rows that can open one.
 */
#include "ui/options/general_page.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "app/extension/setup.h"
#include "app/options/sub_windows.h"
#include "i18n/tr.h"
#include "ui/buttons/check/check_box.h"
#include "ui/buttons/push/button_row.h"
#include "ui/buttons/push/push_button.h"
#include "ui/dialog_tables/reactions/reactions.h"
#include "ui/dialog_tables/rows/options_tables.h"
#include "ui/dialogs/helpers/design_rect.h"
#include "ui/memory/input/key_queries.h"
#include "ui/memory/input/pointer_queries.h"
#include "ui/memory/interaction/interact.h"
#include "ui/memory/labels/hover_tip.h"
#include "ui/memory/labels/access_keys.h"
#include "ui/memory/labels/label.h"
#include "ui/memory/state/ui_id.h"
#include "ui/options/hotkey_recorder.h"
#include "ui/options/option_widgets.h"
#include "ui/options/page_parts.h"
#include "ui/text_widgets/cut_labels.h"
#include "ui/theme/dark_mode.h"
#include "ui/widgets/paint/lines.h"

namespace harvel::ui::options {
namespace {

namespace opt = app::options;
namespace ui_input = memory::ui_input;
using buttons::winui::check_box;
using buttons::winui::text_button;
using dialogs::design_rect;
using widgets::ButtonKind;

// Kept in English and translated where used; it names both the group and the table inside it, so
// the two cannot drift apart.
constexpr std::string_view browsers_caption = "Capture downloads from the following browsers:";
constexpr std::string_view hotkey_in_use = "This shortcut is already in use";

void switches(memory::WidgetUi& ui, opt::OptionsState& state, memory::Point origin) {
    model::Settings& working = state.working;
    const float x = origin.x + 30, limit = origin.x + 405;
    // A portable copy never starts with the computer.
    if (state.portable) working.launch_on_startup = false;
    // Drawn after the reset above, so a portable copy shows the box unticked and greyed at once.
    // That reset runs whenever the page is drawn, so it changes the working copy without a click.
    const auto launch = check_box(ui, working.launch_on_startup, x, origin.y + 94, "&Launch Harvel on startup",
                                  !state.portable, limit);
    memory::tr_hover(ui, launch, true, "Started with the computer, it waits in the notification area");
    check_box(ui, working.clipboard_autostart, x, origin.y + 113, "O&ffer to download links copied to the clipboard",
              true, limit);
    // Passed as disabled: the box shows the stored value, and this page gives no way to change it.
    check_box(ui, working.mv2_extensions, x, origin.y + 133,
              "E&xtend the availability of Manifest 2 Chrome extensions", false, limit);
    check_box(ui, working.advanced_integration, x, origin.y + 152, "&Use advanced browser integration", true, limit);
    check_box(ui, working.confirm_delete, x, origin.y + 172, "Co&nfirm before deleting downloads", true, limit);
    check_box(ui, working.minimize_to_tray, x, origin.y + 191, "&Minimize to the notification area", true, limit);
    const auto close = check_box(ui, working.close_to_tray, x, origin.y + 210, "&Keep running when closing the window",
                                 true, limit);
    memory::tr_hover(ui, close, true,
                     "Checked, closing the window keeps Harvel running: it hides in the notification area when "
                     "available, or minimizes to the taskbar otherwise, and downloads continue; unchecked, closing "
                     "quits Harvel");
}

// The switch has no default, so a compiler that warns about unhandled enumerators points here when
// a tone is added. The plain text tone leaves the switch and takes the last return.
theme::Colour tone_colour(RecorderTone tone) {
    const theme::Palette& palette = theme::active_palette();
    switch (tone) {
        case RecorderTone::muted: return palette.text_muted;
        case RecorderTone::error: return palette.error;
        case RecorderTone::text: break;
    }
    return palette.text;
}

void shortcut_row(memory::WidgetUi& ui, opt::OptionsState& state, memory::Point origin) {
    const theme::Palette& palette = theme::active_palette();
    std::string& shortcut = state.working.show_hide_hotkey;
    // The row is laid out from the right end at 392, so a longer caption moves the recorder box
    // left and shortens the label's room. A caption 30 wide gives 46, raised to 56: the button
    // starts at 336 and the box runs from 204 to 330. At the cap of 110 the box runs from 150 to
    // 276.
    const float clear_width = std::clamp(memory::winui::body_text_width(ui, memory::winui::strip_marks(i18n::tr("Cl&ear")).text) + 16, 56.0F, 110.0F);
    const float clear_left = 392 - clear_width;
    const float box_right = clear_left - 6, box_left = box_right - 126;
    const widgets::Rect box = design_rect(origin, box_left, 229, box_right, 250);

    const memory::Response pressed_box =
        memory::interact(ui, memory::pair_id("hotkey-recorder", 0), box, memory::Sense::click);
    // Uses the recording flag as the last frame left it. A click that starts recording is handled
    // further down, so keys of that same frame are not captured.
    if (state.hotkey_recording) {
        apply_hotkey_capture(state, hotkey::capture_hotkey(ui.input().events));
        // Neither the window's Cancel nor its OK sees the keys typed into the recorder.
        constexpr std::array<host::Key, 2> taken{host::Key::Escape, host::Key::Enter};
        // Runs even when the capture above has just ended the recording, so the Escape that
        // stopped it is taken out of the input as well.
        ui_input::take_keys_in(ui.input(), taken);
        const auto press = ui_input::press_position(ui);
        // A press inside the box must not stop the recording here. It would set the flag to false,
        // and the click that follows would flip it back to true, so clicking the box could never
        // stop the recorder.
        if (press && !memory::contains(box, *press)) state.hotkey_recording = false;
    }
    if (pressed_box.clicked) state.hotkey_recording = !state.hotkey_recording;

    // Worked out after the clicks and keys, so the error look goes away in the same frame in which
    // recording starts.
    const bool conflict = hotkey_conflict_shown(state);
    const theme::Colour frame = state.hotkey_recording ? palette.accent : conflict ? palette.error : palette.field_border;
    widgets::paint_box(ui.painter(), box, palette.field);
    // The frame is four strips one unit thick, laid inside the box, so its outer size and its
    // click area stay the same in all three colours.
    widgets::paint_box(ui.painter(), {box.x0, box.y0, box.x1, box.y0 + 1}, frame);
    widgets::paint_box(ui.painter(), {box.x0, box.y1 - 1, box.x1, box.y1}, frame);
    widgets::paint_box(ui.painter(), {box.x0, box.y0, box.x0 + 1, box.y1}, frame);
    widgets::paint_box(ui.painter(), {box.x1 - 1, box.y0, box.x1, box.y1}, frame);
    const RecorderText shown = recorder_text(state, ui_input::modifiers(ui.input()));
    text_widgets::winui::elided_label(ui, origin.x + box_left + 6, origin.y + 243, shown.text, tone_colour(shown.tone),
                                      origin.x + box_right - 4, text_widgets::WidgetKey("hotkey-value"));
    if (conflict) memory::tr_hover(ui, pressed_box, true, hotkey_in_use);

    // On a conflict the row's label itself turns into the message, and the box gets the same words
    // as a hover text.
    const std::string label = i18n::tr(conflict ? hotkey_in_use : "Shortcut to show or hide window:");
    const widgets::Rect drawn =
        text_widgets::winui::elided_label(ui, origin.x + 30, origin.y + 243, label, conflict ? palette.error : palette.text,
                                          origin.x + box_left - 6, text_widgets::WidgetKey("general-hotkey"));
    if (conflict) text_widgets::winui::full_text_tip(ui, drawn, text_widgets::WidgetKey("general-hotkey-use"), label);

    // Also enabled while the recorder listens with nothing stored yet.
    const bool clear_enabled = !shortcut.empty() || state.hotkey_recording;
    if (text_button(ui, design_rect(origin, clear_left, 229, 392, 250), "Cl&ear",
                    clear_enabled ? ButtonKind::normal : ButtonKind::disabled, false)
            .clicked) {
        // shortcut refers to the working copy, so this empties the setting itself. The box was
        // painted above and shows "None" from the next frame.
        shortcut.clear();
        state.hotkey_recording = false;
    }
}

void browsers_group(memory::WidgetUi& ui, opt::OptionsState& state, memory::Point origin) {
    group_box(ui, origin.x, origin.y, 16, 256, 392, 138, browsers_caption);
    // Built anew each frame from the two values that must last, the selected row and the top row.
    // The wheel remainder and the reveal flag start from zero each time.
    table::RowListState view{.selected = state.browsers_view.selected, .label = i18n::tr(browsers_caption),
                             .top = state.browsers_view.top, .wheel_rest = 0, .reveal = false};
    const table::RowListOutput out =
        dialog_tables::options::browsers_table(ui, design_rect(origin, 30, 266, 392, 322), state.working.browsers, view);
    // Space ticks or unticks the selected browser, as a click on its box does.
    dialog_tables::options::browsers_reaction(state.working.browsers, out);
    // Copied back after the table and the reaction have run; without this the selection and the
    // scroll position would be lost with the local view.
    state.browsers_view.selected = view.selected;
    state.browsers_view.top = view.top;

    // Each pair is a left edge and a width: 286 + 106 ends at 392, the right end of the table.
    // Places and captions are matched by index, so both arrays must keep the same order.
    constexpr std::array<buttons::winui::ButtonPlace, 2> classic{{{30, 150}, {286, 106}}};
    constexpr std::array<std::string_view, 2> captions{"&Test browser integration...", "&Add browser..."};
    const auto places = buttons::winui::fit_captions_rightward(ui, classic, captions, 8, 392, 260);
    const auto rects = buttons::winui::place_rects(places, origin.x, origin.y + 328, 21);
    if (text_button(ui, rects[0], captions[0], ButtonKind::normal, false).clicked) {
        state.sub_window = opt::open_test(state.working);
    }
    text_button(ui, rects[1], captions[1], ButtonKind::disabled, false);
}

// A label ending 5 points before its button at the right end of the row.
bool opener_row(memory::WidgetUi& ui, memory::Point origin, float baseline, float top, std::string_view english,
                std::string_view caption, bool enabled) {
    // The label gets what the button leaves: with a button 80 wide it ends at 307 and may reach
    // left to 16.
    const float width = caption_button_width(ui, caption, 160);
    const bool clicked =
        text_button(ui, design_rect(origin, 392 - width, top, 392, top + 21), caption,
                    enabled ? ButtonKind::normal : ButtonKind::disabled, false)
            .clicked;
    const std::string whole = i18n::tr(english);
    const theme::Palette& palette = theme::active_palette();
    const auto drawn = memory::winui::right_label(ui, origin.x + 392 - width - 5, origin.y + baseline, whole,
                                                  enabled ? palette.text : palette.text_disabled, origin.x + 16);
    if (drawn.changed) memory::full_text_tip(ui, drawn.rect, "general-right", english, whole);
    // A greyed row answers false whatever the button reports, so a caller can act on the result
    // without checking again.
    return clicked && enabled;
}

void opener_rows(memory::WidgetUi& ui, opt::OptionsState& state, memory::Point origin) {
    widgets::paint_separator(ui.painter(), origin.x + 34, origin.y + 356, origin.x + 391, origin.y + 356,
                             theme::active_palette().group_line);
    if (opener_row(ui, origin, 379, 365, "Customize keys to prevent or force downloading with Harvel", "Ke&ys...", true))
        state.sub_window = opt::open_keys(state.working);
    // Drawn greyed for its looks alone, hence the ignored result.
    opener_row(ui, origin, 419, 406, "Customize Harvel menu items in context menu of browsers", "E&dit...", false);
    if (opener_row(ui, origin, 452, 438, "Customize Harvel Download panels in browsers", "Ed&it...", true))
        state.sub_window = opt::open_panels(state.working);
}

}  // namespace

void general_page(memory::WidgetUi& ui, opt::OptionsState& state, memory::Point origin) {
    page_heading(ui, origin.x, origin.y, icons::DrawnIcon::page_general, "Browser/System Integration", false, 260, 63,
                 407);
    switches(ui, state, origin);
    shortcut_row(ui, state, origin);
    browsers_group(ui, state, origin);
    opener_rows(ui, state, origin);
    // Must follow browsers_group and opener_rows, which may just have opened a window. A recorder
    // left on would go on capturing keys and taking Escape and Enter whenever this page is drawn.
    if (state.sub_window) state.hotkey_recording = false;
}

}  // namespace harvel::ui::options
