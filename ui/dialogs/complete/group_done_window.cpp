// The "Downloads complete" window and its body.

#include "ui/dialogs/complete/group_done_window.h"

#include <algorithm>
#include <array>

#include "i18n/bidi.h"
#include "i18n/format_named.h"
#include "i18n/tr.h"
#include "i18n/ui_numbers.h"
#include "ui/buttons/push/button_row.h"
#include "ui/buttons/push/push_button.h"
#include "ui/dialogs/complete/complete_window.h"
#include "ui/dialogs/complete/snooze_row.h"
#include "ui/dialogs/helpers/body_texts.h"
#include "ui/memory/input/key_queries.h"
#include "ui/memory/labels/label.h"
#include "ui/memory/widget_ui.h"
#include "ui/text_widgets/cut_labels.h"
#include "ui/text_widgets/readonly_box.h"
#include "ui/theme/dark_mode.h"
#include "ui/widgets/mirror/mirror_frame.h"
#include "ui/widgets/paint/painter.h"

namespace harvel::ui::dialogs {
namespace {

// Left edge and width of each button, in the order of button_captions. The first ends at 12 + 90 =
// 102 and the second starts 13 further on; the last ends at 354 + 90 = 444. The same 13 and 444
// are passed to fit_captions_rightward below.
constexpr std::array<buttons::winui::ButtonPlace, 3> classic_buttons{{{12, 90}, {115, 90}, {354, 90}}};
constexpr std::array<std::string_view, 3> button_captions{"Open &folder", "Show in &list", "&Close"};
// Tied to two other numbers: the "more" line at 188 is where a fourth row would be (137 + 3 × 17),
// and group_done_size makes room for at most four lines.
constexpr std::size_t failed_rows_shown = 3;

void failed_rows(memory::WidgetUi& ui, const app::GroupCompleteDialog& dialog, memory::Point origin) {
    const auto& palette = theme::active_palette();
    memory::winui::label(ui, origin.x + 11, origin.y + 120, i18n::tr("Failed:"), palette.text);
    const std::size_t shown = std::min(dialog.failed_rows.size(), failed_rows_shown);
    for (std::size_t row = 0; row < shown; ++row) {
        text_widgets::winui::elided_label(ui, origin.x + 24, origin.y + 137 + 17 * static_cast<float>(row),
                                          failed_row_text(dialog.failed_rows[row]), palette.error, origin.x + 444,
                                          {"group-failed", row});
    }
    // With five failed rows, three are listed and the line reads "and 2 more"; with exactly three
    // there is no such line.
    if (dialog.failed_rows.size() > failed_rows_shown) {
        const auto more = dialog.failed_rows.size() - failed_rows_shown;
        memory::winui::label(ui, origin.x + 24, origin.y + 188,
                             i18n::format_named(i18n::tr_n(more, "and {n} more", "and {n} more"),
                                                {{"n", i18n::format_integer(more)}}),
                             palette.text_muted);
    }
}

}  // namespace

Extent group_done_size(std::size_t failed) {
    if (failed == 0) return {455, 169};
    // One failure gives a height of 208. Four give 259, and so do nine, since the fourth line then
    // holds the "more" text.
    return {455, 191 + 17 * static_cast<float>(std::min<std::size_t>(failed, 4))};
}

// The first text is there even when nothing finished, so the body may read counts[0] unchecked; a
// second one exists only when something failed.
std::vector<std::string> group_done_counts(const app::GroupCompleteDialog& dialog) {
    const std::uint64_t finished = dialog.finished.size();
    std::vector<std::string> texts{
        i18n::format_named(i18n::tr_n(finished, "{n} download finished", "{n} downloads finished"),
                           {{"n", i18n::format_integer(finished)}})};
    if (!dialog.failed.empty()) {
        const std::uint64_t failed = dialog.failed.size();
        texts.push_back(i18n::format_named(i18n::tr_n(failed, "{n} failed", "{n} failed"),
                                           {{"n", i18n::format_integer(failed)}}));
    }
    return texts;
}

std::string failed_row_text(const app::FailedRow& row) {
    // The name is isolated so that a right-to-left file name can't reorder the error text that
    // follows it.
    const std::string name = i18n::isolate_auto(row.name);
    if (row.error.empty()) return name;
    return i18n::format_named(i18n::tr("{name}: {error}"), {{"name", name}, {"error", row.error}});
}

GroupDoneFrame group_done_window(DialogOwner& owner, app::GroupCompleteDialog& dialog) {
    const std::string id = "group-done-" + std::to_string(dialog.group);
    // Set once and not cleared here, so the window stops being kept on top for good. It is read
    // into the request below, so the change already counts in this frame.
    if (dialog_window_active(owner, id)) dialog.choices.focused_once = true;
    const Extent size = group_done_size(dialog.failed_rows.size());
    const DialogRequest request{.id = id,
                                .title = "Downloads complete",
                                .base_size = size,
                                .minimize_button = true,
                                .on_top = !dialog.choices.focused_once,
                                .take_focus = false,
                                .fill = theme::active_palette().window};
    // The step carries no value, so the body's choice leaves the lambda through this captured
    // variable.
    app::GroupAction action = app::GroupAction::none;
    const auto step = show_dialog<std::monostate>(owner, request, [&](memory::WidgetUi& ui, memory::Point origin) {
        // The buttons hang from the bottom edge: a height of 169 puts them at 111, and 208 at 150.
        action = group_done_body(ui, dialog, size.height - 58, origin);
        return action == app::GroupAction::none ? DialogStep<>{Open{}} : DialogStep<>{Done<std::monostate>{}};
    });
    // The lambda returns only Open or Done, so a closed step comes from show_dialog itself and not
    // from a button or key in the body.
    return {action, kind_of(step) == StepKind::closed};
}

app::GroupAction group_done_body(memory::WidgetUi& ui, app::GroupCompleteDialog& dialog, float buttons_y,
                                 memory::Point origin) {
    // Lasts to the end of the function, so everything drawn below is mirrored within the same 455
    // points that group_done_size gives as the width.
    widgets::MirrorScope mirror(origin.x, origin.x + 455);
    const auto& palette = theme::active_palette();
    completion_icon(ui, origin);
    const auto counts = group_done_counts(dialog);
    memory::winui::label(ui, origin.x + 51, origin.y + 21, counts[0], palette.text);
    if (counts.size() > 1) {
        // Left-to-right terms: the dot 6 points after the heading's end,
        // the failed count 5 after the dot; both mirror with the rest.
        const float dot_x = origin.x + 51 + memory::winui::body_text_width(ui, counts[0]) + 6;
        // The dot is painted directly, so its left edge is converted here; the labels are given
        // their left-to-right positions instead.
        const float dot_left = widgets::mirrored_span_start(dot_x, 3);
        widgets::fill_rect(ui.painter(), {dot_left, origin.y + 15, dot_left + 3, origin.y + 18}, palette.text_muted, 1.5F);
        memory::winui::label(ui, dot_x + 3 + 5, origin.y + 21, counts[1], palette.error);
    }
    // When every download failed there is no total to show, and this line stays blank.
    if (!dialog.finished.empty()) {
        memory::winui::label(ui, origin.x + 51, origin.y + 34,
                             i18n::format_named(i18n::tr("{size} in all"), {{"size", i18n::isolate_ltr(size_label(dialog.total))}}),
                             palette.text);
    }
    memory::winui::label(ui, origin.x + 11, origin.y + 72, i18n::tr("Saved in"), palette.text);
    text_widgets::winui::readonly_box(ui, {origin.x + 11, origin.y + 78, origin.x + 445, origin.y + 101},
                                      dialog.folder.empty() ? std::string() : profile_relative_text(dialog.folder), true,
                                      {"group-done-folder", dialog.group});
    if (!dialog.failed_rows.empty()) failed_rows(ui, dialog, origin);

    // The fitted places keep their order, so index 0 opens the folder, 1 shows the list and 2
    // closes, both in the drawing loop and in the checks at the end.
    const auto places = buttons::winui::fit_captions_rightward(ui, classic_buttons, button_captions, 13, 444, 200);
    std::array<bool, 3> clicked{};
    const auto rects = buttons::winui::place_rects(places, origin.x, origin.y + buttons_y, 21);
    for (std::size_t i = 0; i < places.size(); ++i) {
        const memory::Rect& rect = rects[i];
        const auto kind = i == 0 ? widgets::ButtonKind::default_button : widgets::ButtonKind::normal;
        clicked[i] = buttons::winui::text_button(ui, rect, button_captions[i], kind, false).clicked;
    }
    // The row lies 34 below the buttons' top, which is 24 above the window's bottom edge at any
    // height.
    const auto snooze = snooze_row(ui, origin.x, origin.y, buttons_y + 34, dialog.choices.dont_show, 444);
    // Stored only when an entry was picked, so a frame without a pick doesn't erase an earlier
    // choice.
    if (snooze) dialog.choices.snooze = snooze;

    const auto& input = ui.input();
    // The first match wins: Enter opens the folder even if another button was clicked in the same
    // frame. Picking a snooze length also closes the window.
    if (clicked[0] || memory::ui_input::plain_enter_pressed(input)) return app::GroupAction::open_folder;
    if (clicked[1]) return app::GroupAction::show_in_list;
    if (clicked[2] || snooze || memory::ui_input::escape_pressed(input)) return app::GroupAction::close;
    return app::GroupAction::none;
}

}  // namespace harvel::ui::dialogs
