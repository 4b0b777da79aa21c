// The crash report window's contents; see crash_report_window.h.
#include "ui/crash_window/crash_report_window.h"

#include <array>
#include <vector>

#include "i18n/tr.h"
#include "ui/buttons/check/check_box.h"
#include "ui/buttons/push/button_row.h"
#include "ui/buttons/push/push_button.h"
#include "ui/dialogs/crash_report/crash_report_pane.h"
#include "ui/memory/labels/label.h"
#include "ui/paragraphs/prose/icon_image.h"
#include "ui/scroll/multiline/multiline_edit.h"
#include "ui/scroll/text/scrolled_text.h"
#include "ui/text_widgets/cut_labels.h"
#include "ui/theme/dark_mode.h"
#include "ui/widgets/mirror/mirror_frame.h"
#include "ui/widgets/paint/fields.h"

namespace harvel::ui::crash_window {
namespace {

// These are design coordinates, to which the form's origin is added on use. The note, the report
// box and the button row share this right edge.
constexpr float form_right = 604;
constexpr float button_top = 500;
constexpr float button_height = 25;
constexpr float button_gap = 6;
constexpr float widest_button = 260;
constexpr float icon_left = 16;
constexpr float icon_top = 24;
constexpr float icon_size = 32;

// `look` only paints the button, while `enabled` decides whether a click counts, so both must be
// set from the same condition.
struct FormButton {
    std::string caption;  // translated
    bool enabled = true;
    widgets::ButtonKind look = widgets::ButtonKind::normal;
    CrashAction action = CrashAction::None;
    // Left edge and width as designed for the English captions. The row closes up with the 6 point
    // gap: 16 + 170 + 6 = 192, and so on to 542 + 62 = 604, the form's right edge.
    buttons::winui::ButtonPlace designed;
};

std::vector<FormButton> form_buttons(const CrashWindowView& view) {
    const bool has_report = view.state.report.has_value();
    const app::CrashButtons buttons = app::crash_buttons(view.situation, has_report, view.state.issue.has_value());
    // Both the situation and the window's owner can hold Send back; it is the default button only
    // when neither does.
    const bool send = buttons.send_enabled && view.can_send;
    std::vector<FormButton> row{
        {buttons.send, send, send ? widgets::ButtonKind::default_button : widgets::ButtonKind::disabled,
         CrashAction::Send, {16, 170}},
        {i18n::tr("Copy report"), buttons.copy_enabled,
         buttons.copy_enabled ? widgets::ButtonKind::normal : widgets::ButtonKind::disabled, CrashAction::Copy,
         {192, 110}},
        {i18n::tr("Open folder"), true, widgets::ButtonKind::normal, CrashAction::OpenFolder, {308, 110}}};
    if (buttons.restart)
        row.push_back({*buttons.restart, true, widgets::ButtonKind::normal, CrashAction::Restart, {424, 112}});
    // Close keeps its designed place when Restart is left out, so the row then has a gap from 418
    // to 542 before captions are fitted.
    row.push_back({i18n::tr("Close"), true, widgets::ButtonKind::normal, CrashAction::Close, {542, 62}});
    return row;
}

CrashAction button_row_of(memory::WidgetUi& ui, memory::Point origin, const CrashWindowView& view) {
    const std::vector<FormButton> row = form_buttons(view);
    std::vector<buttons::winui::ButtonPlace> designed;
    // These views point into the captions held by `row`, so `row` must stay alive and unchanged
    // until the buttons are drawn.
    std::vector<std::string_view> captions;
    for (const FormButton& button : row) {
        designed.push_back(button.designed);
        captions.push_back(button.caption);
    }
    const auto places = buttons::winui::fit_captions_rightward(ui, designed, captions, button_gap,
                                                               form_right, widest_button);
    const auto rects = buttons::winui::place_rects(places, origin.x, origin.y + button_top, button_height);
    CrashAction clicked = CrashAction::None;
    // Stops at the shorter list, so a button without a rectangle is not drawn.
    for (std::size_t i = 0; i < row.size() && i < rects.size(); ++i) {
        const bool pressed = buttons::winui::push_button(ui, rects[i], row[i].caption, row[i].look, false).clicked;
        // Disabled buttons go through push_button like the others, so the click is checked against
        // `enabled` before it becomes an action.
        if (pressed && row[i].enabled) clicked = row[i].action;
    }
    return clicked;
}

// The form at design coordinates + origin; the button clicked.
CrashAction crash_form(memory::WidgetUi& ui, memory::Point origin, CrashWindowView& view) {
    const auto& palette = theme::active_palette();
    const float x = origin.x;
    const float y = origin.y;
    // The icon's rectangle is mirrored by hand, unlike the labels, which are given their
    // left-to-right x.
    const float icon_x = widgets::mirrored_span_start(x + icon_left, icon_size);
    paragraphs::winui::paint_icon_image(paragraphs::app_icon_32, ui,
                                        {icon_x, y + icon_top, icon_x + icon_size, y + icon_top + icon_size});
    memory::winui::label(ui, x + 60, y + 30, app::crash_heading(view.situation), palette.text);
    (void)scroll::winui::wrapped_lines(ui, x + 60, y + 50, i18n::tr(crash_explanation), palette.text, x + form_right,
                                       15);
    memory::winui::label(ui, x + 16, y + 118, i18n::tr(crash_note_label), palette.text);
    (void)scroll::winui::multiline_edit(ui, memory::Rect{x + 16, y + 124, x + form_right, y + 182}, view.note,
                                        "crash-what", true);
    memory::winui::label(ui, x + 16, y + 202, i18n::tr(crash_report_label), palette.text);
    // The box spans the form's middle: mirrored, it keeps its place. The
    // report reads left to right in every language.
    widgets::paint_field(ui.painter(), {x + 16, y + 208, x + form_right, y + 434}, widgets::FieldState::read_only);
    if (view.state.report) {
        // The text lies 2 points inside the painted box on every side: 18 to 602 across and 210 to
        // 432 down. The box is there before the report is, with the waiting message in its place.
        scroll::winui::scrolled_text(ui, scroll::winui::multiline_scroll_id(ui, "crash-report-text"),
                                     memory::Rect{x + 18, y + 210, x + 602, y + 432}, view.state.report->text,
                                     palette.text, 14, true, scroll::winui::LineDirection::left_to_right);
    } else {
        memory::winui::label(ui, x + 24, y + 226, i18n::tr(crash_reading), palette.text_muted);
    }
    // There is a single line for the status above the check box, so a long translation is cut
    // instead of wrapped.
    if (const auto status = app::crash_status(view.action_status, view.state))
        (void)text_widgets::winui::elided_label(ui, x + 16, y + 452, *status, palette.text, x + form_right,
                                                text_widgets::WidgetKey(std::string_view("crash-status")));
    // Shown under the same `dump_readable` condition that Send tests before it opens the dump's
    // folder, so the choice is offered only where it can take effect.
    if (view.state.report && view.dump_readable)
        (void)buttons::winui::check_box(ui, view.attach_dump, x + 16, y + 462, crash_dump_box, true, x + form_right);
    // Drawn last, so that a click returned from here finds the note and the dump choice already
    // updated by this frame's input.
    return button_row_of(ui, origin, view);
}

}  // namespace

CrashAction crash_report_window(CrashWindowState& state, memory::WidgetUi& ui, CrashWindowView& view) {
    // Filled in from inside the two nested callbacks; it stays None when no button is clicked or
    // the form is not drawn.
    CrashAction clicked = CrashAction::None;
    crash_window_frame(state, ui, [&](memory::WidgetUi& body, const widgets::Rect& window) {
        (void)dialogs::crash_report_pane(body, window, [&](memory::WidgetUi& form, memory::Point origin) {
            clicked = crash_form(form, origin, view);
        });
    });
    // Checked after the frame, so closing the window wins over a button clicked in the same frame,
    // Restart included.
    if (state.closing) clicked = CrashAction::Close;
    return clicked;
}

}  // namespace harvel::ui::crash_window
