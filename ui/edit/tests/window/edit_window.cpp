/*
 * Draws the whole dialog anew on each call and prints a line whenever a field reports a change,
 * with what the user typed kept in the caller's state between calls. The rename row is filled from
 * the torrent on the first call and edits that torrent directly.
 */
#include "edit_window.h"

#include <cstdio>

#include "i18n/tr.h"
#include "ui/edit/box/edit_box.h"
#include "ui/memory/labels/label.h"
#include "ui/theme/dark_mode.h"
#include "ui/widgets/mirror/mirror_frame.h"

namespace harvel::ui::edit::testing {
namespace {

void report(const std::string& line) {
    std::printf("%s\n", line.c_str());
    // Output to a pipe is buffered, so without the flush a reader waiting for a report could miss
    // it until the program ends.
    std::fflush(stdout);
}

// Moves the start and keeps the width: a box from 110 to 589 stays 479 wide.
Rect mirrored(const Rect& rect) {
    const float start = widgets::mirrored_span_start(rect.x0, rect.width());
    return Rect{start, rect.y0, start + rect.width(), rect.y1};
}

}  // namespace

void edit_dialog(memory::WidgetUi& ui, DialogState& state) {
    widgets::MirrorScope mirror(0, dialog_width);
    // Runs once per state; beginning again on a later frame would overwrite the name being typed.
    if (!state.begun) {
        winui::rename_begin(state.rename, state.torrent.name, {state.torrent.files.front().path.string()});
        state.begun = true;
    }
    const theme::Colour text = theme::active_palette().text;
    memory::winui::label(ui, 20, 34, i18n::tr("Address:"), text);
    if (winui::edit_box(ui, mirrored({110, 20, 589, 41}), state.address, true, false, false).changed)
        report("address: " + state.address);
    memory::winui::label(ui, 20, 64, i18n::tr("Name:"), text);
    if (winui::edit_box(ui, mirrored({110, 50, 589, 71}), state.name, true, false, false).changed)
        report("name: " + state.name);
    memory::winui::label(ui, 20, 94, i18n::tr("Password:"), text);
    if (winui::edit_box(ui, mirrored({110, 80, 589, 101}), state.password, true, false, true).changed)
        report("password changed");
    if (winui::rename_box(state.rename, ui, 0, 120, 110, 0, true, false, &state.torrent))
        report("renamed: " + state.torrent.name);
    if (const auto error = winui::rename_error_text(state.rename))
        memory::winui::label(ui, 20, 164, *error, theme::active_palette().error);
}

}  // namespace harvel::ui::edit::testing
