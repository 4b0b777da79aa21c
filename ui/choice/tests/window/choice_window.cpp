/*
 * Draws a dialog of choice controls and prints a line to stdout for each change a control reports.
 * choice_dialog runs once a frame over a DialogState that the caller keeps: the spin, number and
 * address boxes edit their text there, while the combo box and the tabs return an index that is
 * stored here for the next frame. Boxes are written in left-to-right coordinates and pass through
 * mirrored(), which relies on the MirrorScope opened first.
 */
#include "choice_window.h"

#include <array>
#include <cstdio>

#include "i18n/tr.h"
#include "ui/choice/combo/combo_box.h"
#include "ui/choice/combo/editable_combo.h"
#include "ui/choice/menu_button/menu_button.h"
#include "ui/choice/number/number_box.h"
#include "ui/choice/tabs/tabs.h"
#include "ui/memory/labels/label.h"
#include "ui/theme/dark_mode.h"
#include "ui/widgets/mirror/mirror_frame.h"

namespace harvel::ui::choice::testing {
namespace {

using edit::EditResponse;
using widgets::Rect;

void report(const std::string& line) {
    std::printf("%s\n", line.c_str());
    // Stdout into a pipe is buffered in blocks, so without the flush a waiting reader would see
    // nothing until much later.
    std::fflush(stdout);
}

// Only the start is mirrored and the width added again, so x0 stays left of x1: 160 to 360 in the
// 620 wide dialog becomes 260 to 460.
Rect mirrored(const Rect& rect) {
    const float start = widgets::mirrored_span_start(rect.x0, rect.width());
    return Rect{start, rect.y0, start + rect.width(), rect.y1};
}

// The reports count in this order from 0, so "combo: 2" is "Overwrite".
const std::array<std::string, 4> duplicate_choices{"Ask me", "Add a number", "Overwrite", "Skip & keep"};
const std::array<std::string, 4> snooze_commands{"For 30 minutes", "For 1 hour", "For 8 hours",
                                                 "Until Harvel restarts"};

void address_field(memory::WidgetUi& ui, DialogState& state, const Rect& box) {
    if (winui::history_combo(ui, box, state.address, state.history,
                             {"add-url", "add-url-history", i18n::tr("No addresses yet")}, state.history_open)
            .changed)
        report("address: " + state.address);
}

}  // namespace

void choice_dialog(memory::WidgetUi& ui, DialogState& state) {
    // Has to live until the last control is drawn, as the mirroring holds only within its scope.
    widgets::MirrorScope mirror(0, dialog_width);
    const theme::Colour text = theme::active_palette().text;

    memory::winui::label(ui, 20, 34, "When the file exists:", text);
    const winui::Choice picked =
        winui::combo_box(ui, mirrored({160, 20, 360, 41}), duplicate_choices, state.choice, true, "opt-duplicate");
    if (picked.changed) {
        state.choice = picked.index;
        report("combo: " + std::to_string(picked.index));
    }

    memory::winui::label(ui, 20, 64, "Connections:", text);
    if (winui::spin_box(ui, mirrored({160, 50, 240, 71}), state.spin, 0, 100, true, "connections").changed)
        report("spin: " + state.spin);

    memory::winui::label(ui, 20, 94, "Retries:", text);
    if (winui::number_box(ui, mirrored({160, 80, 240, 101}), state.number, 1, 10, true).changed)
        report("number: " + state.number);

    memory::winui::label(ui, 20, 124, "Address:", text);
    address_field(ui, state, mirrored({160, 110, 600, 131}));

    const winui::Command snooze =
        winui::menu_button(ui, mirrored({160, 140, 290, 161}), "Snooze", snooze_commands, "complete-snooze");
    if (snooze.picked) report("snooze: " + std::to_string(snooze.index));

    const std::array<winui::TabSpec, 2> scheduler{winui::TabSpec{"Schedule", {213, 271}, {215, 269}},
                                                  winui::TabSpec{"Files in the queue", {268, 367}, {271, 363}}};
    const Rect control{20, 190, state.narrow ? 200.0f : 600.0f, 380};
    // The tabs are designed from x 213; the shift of 20 - 213 = -193 brings the first to the
    // control's left edge and the row's end from 367 to 174.
    const winui::TabChange change = winui::tabs(ui, {control.x0 - 213, 0}, control, scheduler, state.tab);
    if (change.changed) {
        state.tab = change.index;
        report("tab: " + std::to_string(change.index));
    }
    // Read after the change is stored, so the page follows the click in the same frame.
    const std::string page = state.tab == 0 ? "Schedule" : "Files in the queue";
    memory::winui::label(ui, 40, 230, i18n::tr(page), text);
}

}  // namespace harvel::ui::choice::testing
