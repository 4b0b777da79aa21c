// The playlist page's drawing and its answers, over the page's state.

#include "ui/media/playlist/playlist_page.h"

#include <algorithm>
#include <string>
#include <vector>

#include "app/media/texts/quality_presets.h"
#include "i18n/tr.h"
#include "ui/buttons/push/push_button.h"
#include "ui/choice/combo/combo_box.h"
#include "ui/dialog_tables/cell_texts.h"
#include "ui/dialog_tables/reactions/reactions.h"
#include "ui/dialog_tables/rows/video_tables.h"
#include "ui/dialogs/helpers/design_rect.h"
#include "ui/dialogs/notice/notice_dialogs.h"
#include "ui/media/spinner/busy_spinner.h"
#include "ui/memory/labels/label.h"
#include "ui/memory/labels/row_layout.h"
#include "ui/memory/widget_ui.h"
#include "ui/text_widgets/cut_labels.h"
#include "ui/text_widgets/reader_texts.h"
#include "ui/theme/dark_mode.h"
#include "ui/widgets/mirror/mirror_frame.h"

namespace harvel::ui::media {
namespace {

using app::media::PlaylistDialog;
using app::media::PlaylistOffer;

constexpr float playlist_left = 11;
// The left margin of 11 is repeated on the right, which makes the page 500 points wide; the mirror
// in show_playlist_page relies on that sum.
constexpr float playlist_right = 489;
// Leaves 8 points under the table, which ends at 214.
constexpr float playlist_button_top = 222;
constexpr float playlist_button_height = 21;
constexpr float playlist_button_gap = 8;
constexpr float playlist_button_widest = 150;
constexpr double playlist_poll_seconds = 0.25;

void draw_playlist_status(memory::WidgetUi& ui, const PlaylistDialog& page, memory::Point origin, float right) {
    const theme::Colour colour = theme::active_palette().text;
    const std::string text = app::media::playlist_status_text(page);
    float x = origin.x + playlist_left;
    if (page.running()) {
        // With radius 6 the ring covers 12 to 24 points from the origin, clear of the text that
        // then starts at 31. Its centre at 66 is the text's line at 70 less the usual rise of 4.
        busy_spinner(ui, {origin.x + spinner_column_offset, origin.y + 66}, spinner_radius);
        x = origin.x + spinner_text_offset;
    }
    const memory::Rect shown =
        text_widgets::winui::elided_label(ui, x, origin.y + 70, text, colour, origin.x + right, {"playlist-status"});
    // The label may be cut at the right edge, so the whole text is handed over separately, under
    // the same id and over the rectangle the label really took.
    text_widgets::winui::readable_text(ui, shown, {"playlist-status"}, text);
}

void draw_playlist_note(memory::WidgetUi& ui, const PlaylistDialog& page, memory::Point origin) {
    const auto note = app::media::playlist_note(page);
    // Without a note the line stays blank; nothing below it moves up, since the rows have a fixed
    // place.
    if (!note) return;
    const theme::Palette& palette = theme::active_palette();
    const memory::Rect shown = text_widgets::winui::elided_label(
        ui, origin.x + playlist_left, origin.y + 86, note->text, note->error ? palette.error : palette.text_muted,
        origin.x + playlist_right, {"playlist-note"});
    text_widgets::winui::readable_text(ui, shown, {"playlist-note"}, note->text);
}

void draw_playlist_rows(memory::WidgetUi& ui, PlaylistDialog& page, table::RowListState& table,
                        memory::Point origin) {
    table.label = i18n::tr("Videos");
    // Starts empty on every frame, so a box toggled in one frame is not applied again in the next.
    std::optional<std::uint64_t> toggled;
    const memory::Rect rect{origin.x + playlist_left, origin.y + 94, origin.x + playlist_right, origin.y + 214};
    const auto out = dialog_tables::playlistdlg::videos_table(ui, rect, page.rows, page.extension, table, toggled);
    // Runs after the table is drawn because it needs the table's result and the toggled key.
    // check_count follows once the rows and the chosen count have been dealt with.
    dialog_tables::videodlg::playlist_reaction(page.rows, page.chosen_count, out, toggled);
    page.check_count();
}

// The buttons' right end, for the count to stop short of.
float draw_playlist_buttons(memory::WidgetUi& ui, PlaylistDialog& page, memory::Point origin) {
    // Read once, so that the caption drawn and the action taken below agree even if a click on
    // another button changes the page in between.
    const std::optional<PlaylistOffer> offer = page.offer();
    std::vector<memory::winui::ButtonRowItem> items{{"Select all", 90}, {"Select none", 90}};
    if (offer) items.push_back({std::string(app::media::playlist_offer_caption_english(*offer)), 100});
    const text::MeasureText measure = [&ui](std::string_view text) { return memory::winui::body_text_width(ui, text); };
    // Laid out leftwards from a far edge, then moved to start at the left.
    std::vector<memory::winui::Span> spans =
        memory::winui::button_row_layout(measure, 0, playlist_button_gap, items, playlist_button_widest);
    // If the widths come out as 90, 90 and 100 with gaps of 8, the row starts at -296 and ends at
    // 0. The shift is then 307, and the buttons start at 11, 109 and 207.
    const float shift = playlist_left - spans.front().x;
    // Clicks are gathered while drawing and acted on only after the loop, so the whole row is
    // drawn from the same state of the page.
    std::vector<bool> clicked;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const float x = spans[i].x + shift;
        const memory::Rect rect = dialogs::design_rect(origin, x, playlist_button_top, x + spans[i].width,
                                                       playlist_button_top + playlist_button_height);
        clicked.push_back(buttons::winui::text_button(ui, rect, items[i].caption, widgets::ButtonKind::normal, false)
                              .clicked);
    }
    if (clicked[0]) page.select_all();
    if (clicked[1]) page.select_none();
    // The third entry exists only when there is an offer, so the offer has to be tested before
    // clicked[2] is read.
    if (offer && clicked[2]) {
        if (*offer == PlaylistOffer::stop)
            page.stop_listing();
        else
            page.list_further();
    }
    // Relative to the origin and unmirrored, like the other design positions: 307 in the example
    // above.
    return spans.back().x + shift + spans.back().width;
}

}  // namespace

void show_playlist_page(memory::WidgetUi& ui, PlaylistDialog& page, table::RowListState& table,
                        memory::Point origin, bool draw_status, float status_right) {
    // Polling comes first so that this frame draws what the poll brought in. Another frame is
    // asked for only while poll returns true, so the page stops waking the window by itself
    // afterwards.
    if (page.poll()) ui.request_frame_after(playlist_poll_seconds);
    // Needs a name to live until the end of the function: every part drawn below, the spinner
    // included, depends on this mirror being in force.
    const widgets::MirrorScope mirror(origin.x, origin.x + playlist_right + playlist_left);
    if (draw_status) draw_playlist_status(ui, page, origin, status_right);
    draw_playlist_note(ui, page, origin);
    draw_playlist_rows(ui, page, table, origin);
    // Drawn before the count, whose left limit is the end of this row plus one gap. The count's
    // text is also read after the rows and buttons have acted, so it takes in this frame's clicks.
    const float buttons_end = draw_playlist_buttons(ui, page, origin);
    memory::winui::right_label(ui, origin.x + playlist_right, origin.y + 236, app::media::playlist_chosen_text(page),
                               theme::active_palette().text_muted, origin.x + buttons_end + playlist_button_gap);
}

void playlist_quality_picker(PlaylistDialog& page, memory::WidgetUi& ui, memory::Point origin,
                             const memory::Rect& place, bool full) {
    const std::vector<app::media::QualityPreset> presets = app::media::quality_presets(full);
    // Also protects the subtraction below: size() - 1 on an empty list would wrap round to a huge
    // index.
    if (presets.empty()) return;
    // Kept in the presets' order, so an index picked in the list is an index into the presets too.
    std::vector<std::string> labels;
    labels.reserve(presets.size());
    for (const app::media::QualityPreset& preset : presets)
        labels.push_back(preset.label);
    // A stored 12 with a list of five shows entry 4; page.preset itself is not changed here.
    const std::size_t shown = std::min(page.preset, presets.size() - 1);
    const memory::Rect rect = dialogs::design_rect(origin, place.x0, place.y0, place.x1, place.y1);
    const auto picked = choice::winui::combo_box(ui, rect, labels, shown, true, "playlist-quality");
    // The shown preset's extension and sound test hold even while a stored
    // index past the list keeps its value.
    page.pick_preset(picked.changed ? picked.index : page.preset, full);
}

std::optional<app::media::PlaylistAction> playlist_confirmation_answer(PlaylistDialog& page,
                                                                       dialogs::DialogOwner& owner) {
    if (!page.confirmation) return std::nullopt;
    const auto step = dialogs::confirm_window(owner, {page.confirmation->text, page.confirmation->title});
    // The question stays in the page while its window is open, so the next call shows it again.
    if (std::holds_alternative<dialogs::Open>(step)) return std::nullopt;
    // Copied out before the reset, which destroys the confirmation that holds it.
    const app::media::PlaylistAction action = page.confirmation->action;
    // Cleared for a refusal as well as for a yes; otherwise the next frame would ask the same
    // question again.
    page.confirmation.reset();
    if (std::holds_alternative<dialogs::Closed>(step)) return std::nullopt;
    return action;
}

}  // namespace harvel::ui::media
