// The video page's lower half: the labels' column, Save to, the file name
// or the playlist's quality, Subtitles with its two boxes, and the bottom
// row with the page's outcome.

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "app/media/video/video_background.h"
#include "app/media/video/video_page_facts.h"
#include "i18n/tr.h"
#include "ui/buttons/check/check_box.h"
#include "ui/buttons/push/push_button.h"
#include "ui/choice/combo/combo_box.h"
#include "ui/dialogs/helpers/design_rect.h"
#include "ui/edit/box/edit_box.h"
#include "ui/edit/box/field_label.h"
#include "ui/media/playlist/playlist_page.h"
#include "ui/media/video/video_page_parts.h"
#include "ui/memory/input/key_queries.h"
#include "ui/memory/labels/access_keys.h"
#include "ui/memory/labels/hover_tip.h"
#include "ui/memory/labels/label.h"
#include "ui/memory/widget_ui.h"
#include "ui/pickers/pick.h"
#include "ui/pickers/recipes.h"
#include "ui/text_widgets/cut_labels.h"
#include "ui/theme/dark_mode.h"

namespace harvel::ui::media::video_parts {
namespace {

using app::media::PageOutcome;
using app::media::VideoDialog;
using dialogs::design_rect;

constexpr std::string_view video_folder_pick = "video-folder";
constexpr float bottom_top = 389;
constexpr float bottom_bottom = 410;
constexpr float bottom_gap = 8;

// Has to make the same choice as second_row, or label_column would measure a caption that isn't on
// the page.
std::string_view second_caption(const VideoDialog& dialog) { return dialog.playlist ? "Quality" : "&File name"; }

// y counts from the page's top. The text is cut 5 points before the column, so a long translation
// can't run into the field; row keeps the two uses apart (1 Quality, 2 Subtitles).
void row_label(memory::WidgetUi& ui, memory::Point origin, float y, std::string_view english, float column,
               std::uint64_t row, theme::Colour colour) {
    text_widgets::winui::elided_label(ui, origin.x + page_left, origin.y + y, i18n::tr(english), colour,
                                      origin.x + column - 5, {"video-label", row});
}

void folder_row(memory::WidgetUi& ui, VideoDialog& dialog, memory::Point origin, float column) {
    const auto folder = edit::winui::edit_box_padded(ui, design_rect(origin, column, 253, 459, 274), dialog.folder, true, false);
    edit::winui::field_label(ui, folder.id, origin.x + page_left, origin.y + 266, "&Save to", theme::active_palette().text,
                             true, origin.x + column - 5);
    if (buttons::winui::text_button(ui, design_rect(origin, 467, 253, page_right, 274), "...",
                                    widgets::ButtonKind::normal, false)
            .clicked) {
        pickers::RecipeFill fill;
        fill.folder = dialog.folder;
        if (auto request = pickers::request_for(video_folder_pick, fill)) {
            pickers::winui::pick(ui, video_folder_pick, std::move(*request));
        }
    }
    // Read in each frame and not just after the click, since the answer can come in a later one;
    // it then replaces what was typed.
    if (auto chosen = pickers::winui::pick_answer(ui, video_folder_pick)) dialog.folder = chosen->string();
}

// A playlist has no single file name, so its quality picker takes the same place, and
// dialog.file_name is left as it was.
void second_row(memory::WidgetUi& ui, VideoDialog& dialog, memory::Point origin, float column) {
    if (dialog.playlist) {
        row_label(ui, origin, 297, "Quality", column, 1, theme::active_palette().text);
        playlist_quality_picker(*dialog.playlist, ui, origin, memory::Rect{column, 284, page_right, 305},
                                dialog.ffmpeg_found());
        return;
    }
    const auto name =
        edit::winui::edit_box_padded(ui, design_rect(origin, column, 284, page_right, 305), dialog.file_name, true, false);
    edit::winui::field_label(ui, name.id, origin.x + page_left, origin.y + 297, "&File name", theme::active_palette().text,
                             true, origin.x + column - 5);
}

void subtitle_row(memory::WidgetUi& ui, VideoDialog& dialog, memory::Point origin, float column) {
    const theme::Palette& palette = theme::active_palette();
    const bool enabled = app::media::subtitles_enabled(dialog);
    row_label(ui, origin, 328, "Subtitles", column, 2, enabled ? palette.text : palette.text_disabled);
    const auto entries = app::media::subtitle_entries(dialog);
    const auto picked = choice::winui::combo_box(ui, design_rect(origin, column, 315, column + 200, 336), entries,
                                                 app::media::shown_subtitle(dialog), enabled, "video-subs");
    // entries is built afresh for each frame, so the index goes by the list just shown; a disabled
    // box leaves the stored choice alone.
    if (picked.changed && enabled) dialog.subtitle = static_cast<std::size_t>(picked.index);

    const app::media::BoxState embed = app::media::embed_subs_box(dialog);
    // Works on a copy: with embed_subs true and the box disabled, it's drawn without a tick, but
    // the stored true is kept and shows again once the box is enabled.
    bool shown = embed.enabled && dialog.embed_subs;
    const auto embed_box = buttons::winui::check_box(ui, shown, origin.x + column + 212, origin.y + 319,
                                                     "Put them &into the video", embed.enabled, origin.x + page_right);
    if (embed.enabled) dialog.embed_subs = shown;
    if (embed.tip) memory::tr_hover(ui, embed_box, true, *embed.tip);
}

// Treats its box as subtitle_row does: a disabled one looks unticked, yet dialog.embed_chapters
// keeps its value.
void chapters_row(memory::WidgetUi& ui, VideoDialog& dialog, memory::Point origin, float column) {
    const app::media::BoxState chapters = app::media::chapters_box(dialog);
    bool shown = chapters.enabled && dialog.embed_chapters;
    const auto box = buttons::winui::check_box(ui, shown, origin.x + column, origin.y + 350, "&Embed chapters",
                                               chapters.enabled, origin.x + page_right);
    if (chapters.enabled) dialog.embed_chapters = shown;
    if (chapters.tip) memory::tr_hover(ui, box, true, *chapters.tip);
}

// Settles one outcome by rank: Cancel or Escape, then a blocked download, then a click or Enter,
// then an answer the playlist's question left in dialog.deferred. now goes before later if both
// are set.
PageOutcome page_outcome(memory::WidgetUi& ui, VideoDialog& dialog, bool can, bool now, bool later, bool cancel) {
    if (cancel) return PageOutcome::cancel;
    // While the playlist's question is open, Escape isn't taken as the page's Cancel; the Cancel
    // button above still is.
    const bool asking = dialog.playlist && dialog.playlist->confirmation;
    if (!asking && memory::ui_input::escape_pressed(ui.input())) return PageOutcome::cancel;
    if (!can) {
        // Dropped rather than kept, or an old answer would start a download by itself once the
        // page is no longer blocked.
        dialog.deferred = app::media::Deferred::none;
        return PageOutcome::none;
    }
    if (now || later) {
        // confirm_many returning true holds the download back; the answer comes in a later frame
        // through dialog.deferred.
        if (dialog.playlist &&
            dialog.playlist->confirm_many(now ? app::media::PlaylistAction::start_now : app::media::PlaylistAction::later)) {
            return PageOutcome::none;
        }
        dialog.start_now = now;
        return PageOutcome::download;
    }
    if (dialog.deferred != app::media::Deferred::none) {
        // Taken and cleared in one go, so one answer gives one download. confirm_many isn't asked
        // again here, since the question has been answered.
        dialog.start_now = std::exchange(dialog.deferred, app::media::Deferred::none) == app::media::Deferred::now;
        return PageOutcome::download;
    }
    return PageOutcome::none;
}

}  // namespace

// Measures the translated captions without their access key marks and rounds up to a whole point:
// a widest text of 60.3 gives 78, one of 40 gives 70 and one of 140 gives 150.
float label_column(memory::WidgetUi& ui, const VideoDialog& dialog) {
    float widest = 0;
    for (const std::string_view caption : {std::string_view("&Save to"), second_caption(dialog), std::string_view("Subtitles")}) {
        widest = std::max(widest, memory::winui::body_text_width(ui, memory::winui::strip_marks(i18n::tr(caption)).text));
    }
    return std::clamp(std::ceil(widest + 17), 70.0F, 150.0F);
}

void choice_rows(memory::WidgetUi& ui, VideoDialog& dialog, memory::Point origin, float column) {
    folder_row(ui, dialog, origin, column);
    second_row(ui, dialog, origin, column);
    subtitle_row(ui, dialog, origin, column);
    chapters_row(ui, dialog, origin, column);
}

VideoPageAnswer bottom_row(memory::WidgetUi& ui, VideoDialog& dialog, memory::Point origin, bool enter_taken) {
    VideoPageAnswer answer;
    const float helpers_width = button_width(ui, "&Helpers...", 90, 160);
    answer.helpers = buttons::winui::text_button(ui, design_rect(origin, page_left, bottom_top, page_left + helpers_width,
                                                                 bottom_bottom),
                                                 "&Helpers...", widgets::ButtonKind::normal, false)
                         .clicked;
    // No value means the download may start; a value means it's blocked, and an empty text in it
    // gives no reason to show as a tip.
    const auto blocked = app::media::download_blocked(dialog);
    const bool can = !blocked;
    // Laid out from the right edge, as each width depends on the translation. With the least
    // widths, Cancel starts at 489 - 73 = 416, Later at 416 - 8 - 73 = 335 and Download Now at 335
    // - 8 - 105 = 222.
    const float cancel_left = page_right - button_width(ui, "&Cancel", 73, 160);
    const float later_left = cancel_left - bottom_gap - button_width(ui, "&Later", 73, 160);
    const float now_left = later_left - bottom_gap - button_width(ui, "&Download Now", 105, 160);
    const auto now = buttons::winui::text_button(ui, design_rect(origin, now_left, bottom_top, later_left - bottom_gap,
                                                                 bottom_bottom),
                                                 "&Download Now", button_kind(can, true), false);
    if (blocked && !blocked->empty()) memory::tr_hover(ui, now, true, *blocked);
    const bool later = buttons::winui::text_button(ui, design_rect(origin, later_left, bottom_top,
                                                                   cancel_left - bottom_gap, bottom_bottom),
                                                   "&Later", button_kind(can), false)
                           .clicked;
    const bool cancel = buttons::winui::text_button(ui, design_rect(origin, cancel_left, bottom_top, page_right,
                                                                    bottom_bottom),
                                                    "&Cancel", widgets::ButtonKind::normal, false)
                            .clicked;
    // Enter stands for Download Now unless the address row took it in this frame.
    const bool enter = !enter_taken && memory::ui_input::plain_enter_pressed(ui.input());
    // Enter doesn't pass through a button, so can has to hold it back here; cancel works even when
    // the download is blocked.
    answer.outcome = page_outcome(ui, dialog, can, (now.clicked || enter) && can, later && can, cancel);
    return answer;
}

}  // namespace harvel::ui::media::video_parts
