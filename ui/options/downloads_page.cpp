/*
 * Draws the Downloads page anew on each call and applies what the user did to the OptionsState it
 * is given. The switches, the duplicate choice and a typed User-Agent go into state.working, the
 * copy of the settings being edited. The working edit button leaves a window in state.sub_window,
 * and the snooze link raises a request flag. Rows sit at fixed offsets from origin, so a row made
 * taller would run into the next one instead of pushing it down. This code keeps nothing between
 * calls; the state carries it.
 */
#include "ui/options/downloads_page.h"

#include <string>
#include <vector>

#include "app/options/downloads_choices.h"
#include "app/options/sub_windows.h"
#include "i18n/tr.h"
#include "ui/buttons/check/check_box.h"
#include "ui/buttons/push/push_button.h"
#include "ui/choice/combo/combo_box.h"
#include "ui/dialogs/helpers/design_rect.h"
#include "ui/memory/labels/hover_tip.h"
#include "ui/memory/labels/access_keys.h"
#include "ui/memory/labels/label.h"
#include "ui/options/option_widgets.h"
#include "ui/options/page_parts.h"
#include "ui/paragraphs/prose/paragraph.h"
#include "ui/edit/box/field_label.h"
#include "ui/text_widgets/cut_labels.h"
#include "ui/theme/dark_mode.h"
#include "ui/widgets/paint/lines.h"

namespace harvel::ui::options {
namespace {

namespace opt = app::options;
using buttons::winui::check_box;
using buttons::winui::text_button;
using dialogs::design_rect;
using widgets::ButtonKind;

// y is an offset from the page's origin, not a screen position. The line runs from 21 to 402, the
// inset the duplicate and User-Agent rows use too.
void separator(memory::WidgetUi& ui, memory::Point origin, float y) {
    widgets::paint_separator(ui.painter(), origin.x + 21, origin.y + y, origin.x + 402, origin.y + y,
                             theme::active_palette().group_line);
}

// The snooze text cut before the mark and "Resume now", or the note.
void snooze_row(memory::WidgetUi& ui, opt::OptionsState& state, memory::Point origin) {
    const theme::Palette& palette = theme::active_palette();
    const float x = origin.x + 31, y = origin.y + 191;
    const std::string line = opt::snooze_line(state.snooze, state.snoozed_until);
    // An empty snooze line gives the row to the plain note, and no link is drawn.
    if (line.empty()) {
        memory::winui::label(ui, x, y, i18n::tr("Note: These settings don't relate to queue processing"), palette.text);
        return;
    }
    constexpr std::string_view mark = "\u00b7";
    const float mark_width = memory::winui::body_text_width(ui, mark);
    const float link_width = memory::winui::body_text_width(ui, i18n::tr("Resume now"));
    const float room = origin.x + 402 - 6 - mark_width - 5 - link_width;
    const float shown = std::min(memory::winui::body_text_width(ui, line), room - x);
    text_widgets::winui::elided_label(ui, x, y, line, palette.text, room, text_widgets::WidgetKey("snooze-line"));
    memory::winui::label(ui, x + shown + 6, y, mark, palette.text_muted);
    if (paragraphs::winui::link(ui, x + shown + 6 + mark_width + 5, y, "Resume now", "snooze-resume")) {
        // The row does not end the snooze itself; it leaves a flag and asks for another frame
        // without delay, so this frame still shows the snooze line.
        state.resume_request = true;
        ui.request_frame_after(0);
    }
}

void switches(memory::WidgetUi& ui, opt::OptionsState& state, memory::Point origin) {
    model::Settings& working = state.working;
    const float x = origin.x + 24;
    check_box(ui, working.show_start_dialog, x, origin.y + 120, "Show &start download dialog", true);
    // Indented because it counts only while the start dialog is off. It is drawn after the box
    // above, so a click there greys or frees it in the same frame; its own value is kept while
    // greyed.
    check_box(ui, working.only_add_to_queue, origin.x + 50, origin.y + 141,
              "Do not start downloading, only add files to the &queue", !working.show_start_dialog);
    check_box(ui, working.show_complete, x, origin.y + 160, "Show download com&plete dialog", true);
    snooze_row(ui, state, origin);
    separator(ui, origin, 198);
    check_box(ui, working.start_immediately, x, origin.y + 212,
              "Start downloading &immediately while displaying \"Download File Info\" dialog", true);
    check_box(ui, working.queue_panel_later, x, origin.y + 241,
              "Show queue selection panel on pressing \"Download &Later\" button", true);
    check_box(ui, working.queue_panel_batch, x, origin.y + 266,
              "Show queue selection panel on closing &batch download dialogs", true);
    check_box(ui, working.ignore_mtime, x, origin.y + 290,
              "I&gnore file modification time changes when resuming a download", true);
    separator(ui, origin, 314);
}

void duplicate_row(memory::WidgetUi& ui, model::Settings& working, memory::Point origin) {
    memory::winui::label(ui, origin.x + 21, origin.y + 334, i18n::tr("If a duplicate download link is added:"),
                         theme::active_palette().text);
    const std::vector<std::string> choices(opt::duplicate_actions.begin(), opt::duplicate_actions.end());
    const auto chosen = choice::winui::combo_box(ui, design_rect(origin, 21, 340, 401, 361), choices,
                                                 working.duplicate_action, true, "opt-duplicate");
    // The setting is the position in duplicate_actions, so reordering that list changes what a
    // stored number means. The bound check keeps an index outside the list from being stored.
    if (chosen.changed && chosen.index < choices.size()) working.duplicate_action = static_cast<std::uint8_t>(chosen.index);
    separator(ui, origin, 367);
}

void agent_row(memory::WidgetUi& ui, opt::OptionsState& state, memory::Point origin) {
    const opt::AgentReads& reads = state.agent;
    const std::string hover = opt::agent_hover(reads);
    // Worked out from the right: the text ends at 400 whatever its length in the current language.
    // The access key mark is stripped first, as it takes no room on screen.
    const float box_x =
        origin.x + 400 - buttons::winui::check_label_offset - memory::winui::body_text_width(ui, memory::winui::strip_marks(i18n::tr("&Automatic")).text);
    bool automatic = state.agent_automatic;
    const auto ticked = check_box(ui, automatic, box_x, origin.y + 378, "&Automatic", true);
    memory::hover_tip(ui, ticked, hover);
    // Applied before the field is drawn, so the branch below already follows a tick made in this
    // frame.
    opt::set_agent_automatic(state, automatic, reads);
    const widgets::Rect box = design_rect(origin, 21, 398, 402, 421);
    memory::UiId field = 0;
    if (state.agent_automatic) {
        // The field gets a local copy, so the detected agent in the state stays as it was read and
        // the user's own working.user_agent is untouched until "Automatic" is unticked.
        std::string shown = reads.agent;
        const auto response = edit_field(ui, box, shown, false);
        memory::hover_tip(ui, response, hover);
        field = response.id;
    } else {
        field = edit_field(ui, box, state.working.user_agent, true).id;
    }
    edit::winui::field_label(ui, field, origin.x + 21, origin.y + 388, "&User-Agent for manually added downloads:",
                             theme::active_palette().text, !state.agent_automatic, box_x - 6);
    separator(ui, origin, 426);
}

}  // namespace

void downloads_page(memory::WidgetUi& ui, opt::OptionsState& state, memory::Point origin) {
    const theme::Palette& palette = theme::active_palette();
    page_heading(ui, origin.x, origin.y, icons::DrawnIcon::page_downloads, "Default download settings", true, 222, 58,
                 400);
    const float width = caption_button_width(ui, "E&dit...", 160);
    if (text_button(ui, design_rect(origin, 392 - width, 89, 392, 110), "E&dit...", ButtonKind::normal, false).clicked)
        state.sub_window = opt::open_progress(state.working);
    memory::winui::right_label(ui, origin.x + 392 - width - 12, origin.y + 104,
                               i18n::tr("Customize \"Download progress\" dialog"), palette.text, origin.x + 21);
    switches(ui, state, origin);
    duplicate_row(ui, state.working, origin);
    agent_row(ui, state, origin);
    // Reuses the width measured for the upper button, which keeps both left edges in line. The
    // result is dropped because the button is disabled.
    text_button(ui, design_rect(origin, 392 - width, 436, 392, 457), "Edi&t...", ButtonKind::disabled, false);
    memory::winui::right_label(ui, origin.x + 392 - width - 16, origin.y + 451, i18n::tr("Virus checking settings"),
                               palette.text_disabled, origin.x + 21);
}

}  // namespace harvel::ui::options
