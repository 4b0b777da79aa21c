/*
 * Draws the speed limit controls and reports edits to the functions in `app::progress`, which do
 * the actual committing. A frame runs in a fixed order: load the record, remember the old check
 * box values, draw the widgets that may change them, then commit with old and new state side by
 * side. Moving a copy below its check box would hide the change from the commit. A torrent gets a
 * second column that goes through the same steps for uploading.
 */
#include "ui/progress/status/limiter_page.h"

#include <string>

#include "app/progress/limiter_fields.h"
#include "i18n/tr.h"
#include "model/display_texts.h"
#include "model/rows/row_operations.h"
#include "ui/buttons/check/check_box.h"
#include "ui/dialogs/helpers/design_rect.h"
#include "ui/edit/box/edit_box.h"
#include "ui/edit/box/field_label.h"
#include "ui/memory/input/key_queries.h"
#include "ui/memory/labels/label.h"
#include "ui/memory/widget_ui.h"
#include "ui/text_widgets/cut_labels.h"
#include "ui/theme/dark_mode.h"

namespace harvel::ui::progress {

namespace {

using app::progress::ProgressWindow;

// Horizontal places of one limit, in points from the content's left edge; both limits share the
// same heights.
struct LimitColumn {
    float x;
    float label_end;  // where the "Maximum ... speed:" label is cut
};

// One limit: its label, its digits-only box and "KBytes/sec"; whether the
// box was committed (left, or Enter in it) in this frame.
bool limit_box(memory::WidgetUi& ui, memory::Point origin, const LimitColumn& column, std::string_view english,
               std::string& text, bool enabled) {
    const auto& palette = theme::active_palette();
    const auto colour = enabled ? palette.text : palette.text_disabled;
    const auto box = edit::winui::edit_box_padded(
        ui, dialogs::design_rect(origin, column.x, 100, column.x + 77, 123), text, enabled, false);
    // The label stands above the box but is drawn after it, because it needs the id that the box
    // returned.
    edit::winui::field_label(ui, box.id, origin.x + column.x, origin.y + 92, english, colour, enabled,
                             origin.x + column.label_end);
    // Filtered in the same frame as the edit, so the commit that follows in the caller reads the
    // cleaned text.
    if (box.changed) text = app::progress::digits_only(text);
    memory::winui::label(ui, origin.x + column.x + 85, origin.y + 113, i18n::tr("KBytes/sec"), colour);
    // Enter counts only with the focus in this box; otherwise one key press would commit both
    // limits of a torrent.
    return box.lost_focus || (box.focused && memory::ui_input::plain_enter_pressed(ui.input()));
}

}  // namespace

void limiter_page(memory::WidgetUi& ui, ProgressWindow& window, const model::Item& row, const app::RowLive& live,
                  std::optional<std::uint64_t> live_limit, memory::Point origin) {
    const auto& palette = theme::active_palette();
    const bool torrent = row.torrent.has_value();
    // Must come before the copies and widgets below, which all read the fields of the record.
    app::progress::load_limiter(window, row, live_limit);

    memory::winui::label(ui, origin.x + 33, origin.y + 51, i18n::tr("Transfer rate"), palette.text);
    // The snapshot is tested before it is read, since a row may have none. A torrent is never
    // treated as finishing here, so its rate stays on show.
    const bool finishing = !torrent && live.snapshot && model::transfer_is_finishing(*live.snapshot);
    if (row.status == model::Status::Downloading && !finishing) {
        memory::winui::label(ui, origin.x + 136, origin.y + 51, model::speed_text(live.transfer ? live.speed : 0),
                             palette.text);
    }

    // Copied before the check box can flip it; `commit_limit` needs the old value to see a change.
    const bool use_before = window.use_limiter;
    buttons::winui::check_box(ui, window.use_limiter, origin.x + 33, origin.y + 64, "&Use Speed Limiter", true,
                              torrent ? std::optional(origin.x + 286) : std::nullopt);
    // With a torrent the label is cut at 284, just before the upload column starts at 290; without
    // one it may run to 525. The enabled state is read after the check box, so ticking it opens
    // the box at once.
    const bool committed = limit_box(ui, origin, {33, torrent ? 284.0F : 525.0F}, "&Maximum download speed:",
                                     window.limit_text, window.use_limiter);

    const bool remembered = window.remember_limit;
    // The caption takes two lines, so the box gets an empty one and two labels draw the text
    // beside it.
    buttons::winui::check_box(ui, window.remember_limit, origin.x + 33, origin.y + 134, "", true);
    memory::winui::label(ui, origin.x + 51, origin.y + 137, i18n::tr("Remember Speed Limiter settings for this file"),
                         palette.text);
    memory::winui::label(ui, origin.x + 51, origin.y + 150, i18n::tr("on download stop/resume"), palette.text);
    // Spans both caption lines and works on the same flag as the box, so the comparison with
    // `remembered` has to wait until after this call.
    text_widgets::winui::caption_area(ui, dialogs::design_rect(origin, 51, 127, 501, 154), {"remember-limit"},
                                      window.remember_limit, true);
    app::progress::commit_limit(window, {.use_before = use_before,
                                         .remember_changed = window.remember_limit != remembered,
                                         .committed = committed});

    if (torrent) {
        const bool limit_before = window.limit_upload;
        buttons::winui::check_box(ui, window.limit_upload, origin.x + 290, origin.y + 64, "&Limit uploading", true,
                                  origin.x + 528);
        // Uses the value just left by the check box, while `limit_before` keeps the earlier one
        // for the commit.
        const bool upload_committed = limit_box(ui, origin, {290, 525}, "Maximum upload &speed:", window.upload_text,
                                                window.limit_upload);
        app::progress::commit_upload_limit(window, limit_before, upload_committed);
    }
}

}  // namespace harvel::ui::progress
