/*
 * Draws the sub-window over a PanelsEdit that outlives the frame and carries the file work from
 * one frame to the next. A click on a file button opens a picker and raises an asked flag; a later
 * frame takes the picked path, lowers the flag and starts a job; a still later one moves the job's
 * outcome into the site text and the message. Answers are taken before anything is drawn, so an
 * imported list shows in the frame it arrives in.
 */
#include "ui/options/panels_editor.h"

#include <algorithm>
#include <array>
#include <utility>

#include "app/options/panel_files.h"
#include "i18n/tr.h"
#include "ui/buttons/check/check_box.h"
#include "ui/buttons/push/push_button.h"
#include "ui/dialogs/helpers/design_rect.h"
#include "ui/memory/labels/label.h"
#include "ui/memory/labels/row_layout.h"
#include "ui/options/page_parts.h"
#include "ui/pickers/pick.h"
#include "ui/pickers/recipes.h"
#include "ui/text_widgets/cut_labels.h"
#include "ui/theme/dark_mode.h"
#include "ui/widgets/mirror/mirror_frame.h"

namespace harvel::ui::options {
namespace {

namespace opt = app::options;
using dialogs::design_rect;

// The flag goes up only when there was a request to open a picker with; otherwise no answer is
// expected.
void ask_for_file(memory::WidgetUi& ui, std::string_view id, bool& asked) {
    if (auto request = pickers::request_for(id, {})) {
        pickers::winui::pick(ui, id, std::move(*request));
        asked = true;
    }
}

// An answer for an id this window asked for starts the file work; one
// for a window closed meanwhile is dropped.
void take_answers(memory::WidgetUi& ui, opt::PanelsEdit& edit) {
    // Made on the first frame and kept in `edit`, so the outcome of a job started in one frame can
    // be found in another.
    if (!edit.work) edit.work = std::make_shared<opt::PanelFileWork>();
    const auto wake = ui.host().frame_context().cross_thread_wake();
    // The flag is read and lowered only once a path is there, so it stays up while the picker is
    // open and one request starts one job. The job gets copies of the path and the text, since it
    // runs off the window's thread while the field can still be typed in.
    if (auto path = pickers::winui::pick_answer(ui, panels_export_pick); path && std::exchange(edit.export_asked, false))
        opt::start_panel_file_job(edit.work, [path = *path, sites = edit.sites] {
            return opt::export_panel_sites(path, sites);
        }, wake);
    if (auto path = pickers::winui::pick_answer(ui, panels_import_pick); path && std::exchange(edit.import_asked, false))
        opt::start_panel_file_job(edit.work, [path = *path, sites = edit.sites] {
            return opt::import_panel_sites(path, sites);
        }, wake);
    // Sites in the outcome replace the field's whole text; an outcome without them changes only
    // the message.
    if (auto done = edit.work->take()) {
        if (done->sites) edit.sites = std::move(*done->sites);
        edit.message = std::move(done->message);
    }
}

// The two buttons as wide as their captions at the right end of the row
// (at most 140 points from x 160), so the note before them keeps the most
// room; the left edge of the first one is returned.
float file_buttons(memory::WidgetUi& ui, opt::PanelsEdit& edit, memory::Point origin) {
    const text::MeasureText measure = [&ui](std::string_view text) { return memory::winui::body_text_width(ui, text); };
    const std::vector<memory::winui::ButtonRowItem> items{{"Export...", 0}, {"Import...", 0}};
    const auto spans = memory::winui::button_row_layout(measure, 300, 8, items, 66);
    std::array<bool, 2> clicked{};
    for (std::size_t i = 0; i < spans.size() && i < clicked.size(); ++i) {
        const float left = std::max(spans[i].x, 160.0F);
        clicked[i] = buttons::winui::text_button(ui, design_rect(origin, left, 128, left + spans[i].width, 149),
                                                 items[i].caption, widgets::ButtonKind::normal, false)
                         .clicked;
    }
    // Positions 0 and 1 follow the order of `items`, so reordering the captions would swap the two
    // pickers.
    if (clicked[0]) ask_for_file(ui, panels_export_pick, edit.export_asked);
    if (clicked[1]) ask_for_file(ui, panels_import_pick, edit.import_asked);
    // The same floor of 160 as in the loop, so the note is cut where the first button really
    // begins. With no spans the row's right end, 300, is the limit.
    return spans.empty() ? 300 : std::max(spans[0].x, 160.0F);
}

}  // namespace

PairAnswer panels_editor(memory::WidgetUi& ui, float width, opt::PanelsEdit& edit, memory::Point origin) {
    // Holds until the function returns, so everything drawn below shares one mirrored frame.
    widgets::MirrorScope mirror(origin.x, origin.x + width);
    const theme::Palette& palette = theme::active_palette();
    take_answers(ui, edit);
    buttons::winui::check_box(ui, edit.on, origin.x + 14, origin.y + 16,
                              "Show a download button over videos in browsers", true);
    memory::winui::label(ui, origin.x + 14, origin.y + 55, i18n::tr("Never show it on these sites:"),
                         edit.on ? palette.text : palette.text_disabled);
    multiline_field(ui, design_rect(origin, 14, 62, 366, 117), edit.sites, "panel-sites", edit.on);
    // The buttons come before the note although they stand to its right, because their left edge
    // limits it: buttons starting at 220 end the note at 214.
    const float buttons_left = file_buttons(ui, edit, origin);
    // Cut before the buttons, whole on hover.
    text_widgets::winui::elided_label(ui, origin.x + 14, origin.y + 133,
                                      i18n::tr("(separate by spaces; * matches anything)"), palette.text,
                                      origin.x + buttons_left - 6, text_widgets::WidgetKey("opt-panels-note"));
    // Cut at x 205, short of the 212 given to OK and Cancel below.
    if (!edit.message.empty())
        text_widgets::winui::elided_label(ui, origin.x + 14, origin.y + 163, edit.message, palette.text,
                                          origin.x + 205, text_widgets::WidgetKey("opt-panels-said"));
    return ok_cancel(ui, origin.x, origin.y, 212, 157, true);
}

}  // namespace harvel::ui::options
