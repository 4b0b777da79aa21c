// The video page's upper half: the address row, the tool offer, the status
// and message lines, and the formats table or the playlist page.

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "app/help/guides.h"
#include "app/media/texts/js_runtime_notice.h"
#include "app/media/video/video_background.h"
#include "app/media/video/video_page_facts.h"
#include "i18n/tr.h"
#include "tools/video/choice_words.h"
#include "ui/buttons/push/push_button.h"
#include "ui/dialog_tables/reactions/reactions.h"
#include "ui/dialog_tables/rows/video_tables.h"
#include "ui/dialogs/helpers/design_rect.h"
#include "ui/edit/box/edit_box.h"
#include "ui/edit/box/field_label.h"
#include "ui/media/playlist/playlist_page.h"
#include "ui/media/spinner/busy_spinner.h"
#include "ui/media/video/video_page_parts.h"
#include "ui/memory/input/key_queries.h"
#include "ui/memory/interaction/focus.h"
#include "ui/memory/labels/label.h"
#include "ui/memory/state/ui_id.h"
#include "ui/memory/widget_ui.h"
#include "ui/paragraphs/prose/paragraph.h"
#include "ui/text_widgets/cut_labels.h"
#include "ui/theme/dark_mode.h"
#include "ui/widgets/paint/lines.h"
#include "ui/widgets/paint/painter.h"

namespace harvel::ui::media::video_parts {
namespace {

using app::media::VideoDialog;
using app::media::VideoStatus;
using app::media::VideoTool;
using dialogs::design_rect;

constexpr float results_top = 94;
constexpr float results_bottom = 244;
constexpr float results_header = 20;
constexpr float status_y = 70;
constexpr float message_y = 86;

// The formats table's memory, made afresh for each applied look-up.
struct FormatsMemory {
    // The dialog.applied value this memory belongs to; formats_table starts afresh when they
    // differ.
    std::uint64_t applied = 0;
    table::RowListState table;
};

// None when there's nothing to offer or an install is running. status_rows draws the button just
// when this has a value, and status_right makes room by the same test, so text and button can't
// overlap.
std::optional<float> offer_button_width(memory::WidgetUi& ui, const VideoDialog& dialog) {
    const auto offer = app::media::tool_offer(dialog);
    if (!offer || dialog.install != VideoTool::none) return std::nullopt;
    return button_width(ui, offer->caption, 90, 200);
}

// Texts on the status line end here.
float status_right(memory::WidgetUi& ui, const VideoDialog& dialog) {
    // A button 100 wide leaves 489 - 100 - 9 = 380 as the end; without one the text may run to
    // 489.
    const auto width = offer_button_width(ui, dialog);
    return width ? page_right - *width - 9 : page_right;
}

// A long message with nothing found is written inside the empty table.
bool message_wraps(memory::WidgetUi& ui, const VideoDialog& dialog, const std::string& text) {
    // Wider than 478 points counts as long. status_rows and results_area both ask this, so an
    // error shows either on the message line or in the table, never in both.
    return !dialog.found && !dialog.playlist && memory::winui::body_text_width(ui, text) > page_right - page_left;
}

// Translates the text itself, so callers pass English. Both offsets count from origin, not from
// page_left.
void busy_line(memory::WidgetUi& ui, memory::Point origin, std::string_view english, float right) {
    busy_spinner(ui, {origin.x + spinner_column_offset, origin.y + status_y - spinner_rise}, spinner_radius);
    memory::winui::single_line_label(ui, origin.x + spinner_text_offset, origin.y + status_y, i18n::tr(english),
                                     theme::active_palette().text, origin.x + right);
}

// Shows at most one text, chosen by video_status. The title case reads dialog.found and the offer
// cases read tool_offer without a test, so video_status must answer so only when these are there.
void status_line(memory::WidgetUi& ui, const VideoDialog& dialog, memory::Point origin, float right) {
    const theme::Palette& palette = theme::active_palette();
    const float x = origin.x + page_left;
    switch (app::media::video_status(dialog)) {
        case VideoStatus::none:
        case VideoStatus::playlist: return;
        case VideoStatus::installing: busy_line(ui, origin, app::media::install_status_text(dialog.install), right); return;
        case VideoStatus::looking_up: busy_line(ui, origin, "Looking the page up...", right); return;
        case VideoStatus::runtime_note:
            if (paragraphs::winui::note(ui, x, origin.y + status_y, 16,
                                        i18n::tr("YouTube needs a JavaScript runtime to list its video qualities: "
                                                 "install Node.js or Deno, then look it up again"),
                                        palette.error, origin.x + right, "How to install one", "video-runtime")) {
                app::help::open_guide(app::media::js_runtime_topic);
            }
            return;
        case VideoStatus::title:
            text_widgets::winui::elided_label(ui, x, origin.y + status_y, dialog.found->video.title, palette.text,
                                              origin.x + right, {"video-title"});
            return;
        case VideoStatus::ffmpeg_offer:
        case VideoStatus::offer:
            text_widgets::winui::elided_label(ui, x, origin.y + status_y, i18n::tr(app::media::tool_offer(dialog)->text),
                                              palette.text_muted, origin.x + right, {"video-offer"});
            return;
    }
}

// Keeps the order of found->choices and leaves none out, so a row's index is also the index in
// dialog.choice. Nothing found gives an empty table.
std::vector<model::video::VideoFormatRow> format_rows(const VideoDialog& dialog) {
    std::vector<model::video::VideoFormatRow> rows;
    if (!dialog.found) return rows;
    for (const tools::QualityChoice& choice : dialog.found->choices) {
        rows.push_back({tools::shown_choice_label(choice, true), choice.ext, choice.size, choice.approx});
    }
    return rows;
}

void formats_table(memory::WidgetUi& ui, VideoDialog& dialog, memory::Point origin) {
    const theme::Palette& palette = theme::active_palette();
    const widgets::Painter& painter = ui.painter();
    widgets::paint_box(painter, design_rect(origin, page_left, results_top, page_right, results_bottom),
                       palette.list_frame);
    widgets::fill_rect(painter, design_rect(origin, page_left + 1, results_top + 1, page_right - 1, results_bottom - 1),
                       palette.list, 0);
    widgets::fill_rect(painter,
                       design_rect(origin, page_left + 1, results_top + 1, page_right - 1, results_top + results_header),
                       palette.header, 0);
    widgets::fill_rect(painter,
                       design_rect(origin, page_left + 1, results_top + results_header, page_right - 1,
                                   results_top + results_header + 1),
                       palette.header_sep, 0);
    memory::winui::label(ui, origin.x + page_left + 6, origin.y + results_top + 15, i18n::tr("Quality"), palette.text);

    FormatsMemory& kept = ui.store().get_or_create<FormatsMemory>(memory::root_id("video-choices-memory"));
    // The memory lasts from frame to frame in the store, but new results must not inherit the old
    // list's state, so another applied value replaces it whole.
    if (kept.applied != dialog.applied) kept = FormatsMemory{.applied = dialog.applied, .table = {}};
    const auto rows = format_rows(dialog);
    kept.table.label = i18n::tr("Quality");
    // dialog.choice is the master and is copied in for each frame; an index past the end, such as
    // 0 with no rows, selects nothing.
    kept.table.selected = dialog.choice < rows.size() ? std::optional<std::uint64_t>(dialog.choice) : std::nullopt;
    // Asked for once: the flag is cleared as it's read, or the table would be told to reveal the
    // chosen row in each frame.
    if (std::exchange(dialog.reveal_choice, false)) kept.table.reveal = true;
    const memory::Rect place = design_rect(origin, page_left + 1, results_top + results_header + 1, page_right - 1,
                                           results_bottom - 1);
    const auto out = dialog_tables::videodlg::formats_table(ui, place, rows, kept.table);
    std::optional<std::size_t> chosen;
    dialog_tables::videodlg::formats_reaction(chosen, rows.size(), kept.table, out, false);
    // A pick by hand drops pending_choice, even when it's the row already chosen.
    if (chosen) dialog.pending_choice.reset();
    // choice_changed runs for a real change alone, so picking the same row again has no further
    // effect.
    if (chosen && *chosen != dialog.choice) {
        dialog.choice = *chosen;
        dialog.choice_changed();
    }
}

}  // namespace

// disabled goes first: default_look has no effect on a button that can't be used.
widgets::ButtonKind button_kind(bool enabled, bool default_look) {
    if (!enabled) return widgets::ButtonKind::disabled;
    return default_look ? widgets::ButtonKind::default_button : widgets::ButtonKind::normal;
}

// Measures the translated caption without its mark and adds 24 points: with limits of 73 and 160,
// a text of 52.4 gives 77, one of 40 gives 73 and one of 150 gives 160.
float button_width(memory::WidgetUi& ui, std::string_view english, float minimum, float maximum) {
    const std::string shown = buttons::winui::split_button_caption(i18n::tr(english)).text;
    return std::clamp(std::ceil(memory::winui::body_text_width(ui, shown) + 24), minimum, maximum);
}

// Starts a look-up on the button, on Enter in the box or on look_up_pending. Enter is reported as
// taken even when no look-up can start, so bottom_row won't read it as Download Now.
bool address_row(memory::WidgetUi& ui, VideoDialog& dialog, memory::Point origin, const VideoPageWork& work) {
    const float look_left = page_right - button_width(ui, "Look &up", 90, 160);
    const auto entry =
        edit::winui::edit_box_padded(ui, design_rect(origin, page_left, 28, look_left - 8, 49), dialog.address, true, false);
    edit::winui::field_label(ui, entry.id, origin.x + page_left, origin.y + 21, "&Page address",
                             theme::active_palette().text);
    // Focus is asked for once per dialog; asking in each frame would pull it back from the other
    // fields.
    if (!dialog.focused) {
        memory::ui_memory::request_focus(ui, entry.id);
        dialog.focused = true;
    }
    const bool can = app::media::can_look_up(dialog);
    const bool look = buttons::winui::text_button(ui, design_rect(origin, look_left, 28, page_right, 49), "Look &up",
                                                  button_kind(can, !dialog.found && !dialog.playlist), false)
                          .clicked;
    // A box that lost focus in this frame counts too, so an Enter that also ends the editing isn't
    // missed.
    const bool entered = (entry.focused || entry.lost_focus) && memory::ui_input::plain_enter_pressed(ui.input());
    // can holds back all three ways in, and without a runtime in work.lookups nothing starts.
    if ((look || entered || dialog.look_up_pending) && can && work.lookups) {
        app::media::start_lookup(dialog, *work.lookups, work.wake);
    }
    return entered;
}

void status_rows(memory::WidgetUi& ui, VideoDialog& dialog, memory::Point origin, const VideoPageWork& work) {
    const theme::Palette& palette = theme::active_palette();
    // A width means that tool_offer has a value and no install runs, so offer needs no test of its
    // own.
    if (const auto width = offer_button_width(ui, dialog)) {
        const auto offer = app::media::tool_offer(dialog);
        if (buttons::winui::text_button(ui, design_rect(origin, page_right - *width, 57, page_right, 78),
                                        offer->caption, widgets::ButtonKind::normal, false)
                .clicked) {
            app::media::start_tool_install(dialog, offer->tool, work.installs, work.wake);
        }
    }
    status_line(ui, dialog, origin, status_right(ui, dialog));
    const float x = origin.x + page_left;
    // An error takes the line before the FLAC note; a wrapped one is left to results_area, and the
    // line then stays empty.
    if (dialog.error) {
        const std::string text = i18n::tr(*dialog.error);
        if (!message_wraps(ui, dialog, text)) {
            text_widgets::winui::elided_label(ui, x, origin.y + message_y, text, palette.error, origin.x + page_right,
                                              {"video-error"});
        }
    } else if (app::media::shows_flac_note(dialog)) {
        text_widgets::winui::elided_label(ui, x, origin.y + message_y,
                                          i18n::tr("FLAC keeps the sound exactly, but it can't add quality the "
                                                   "site's sound doesn't have: the file is only bigger."),
                                          palette.text_muted, origin.x + page_right, {"video-flac"});
    }
}

void results_area(memory::WidgetUi& ui, VideoDialog& dialog, memory::Point origin) {
    // A playlist takes the table's place, and its errors stay on the message line, as
    // message_wraps is false for it.
    if (dialog.playlist) {
        table::RowListState& rows = ui.store().get_or_create<table::RowListState>(memory::root_id("video-playlist-rows"));
        show_playlist_page(ui, *dialog.playlist, rows, origin, dialog.install == VideoTool::none,
                           status_right(ui, dialog));
        return;
    }
    formats_table(ui, dialog, origin);
    if (!dialog.error) return;
    const std::string text = i18n::tr(*dialog.error);
    if (!message_wraps(ui, dialog, text)) return;
    // Drawn after the table so it lies on top; it wraps only with nothing found, when there are no
    // rows beneath. It starts at 94 + 20 + 18 = 132 and runs from 19 to 481.
    paragraphs::winui::paragraph(ui, origin.x + page_left + 8, origin.y + results_top + results_header + 18, text,
                                 theme::active_palette().error, origin.x + page_right - 8, 16);
}

}  // namespace harvel::ui::media::video_parts
