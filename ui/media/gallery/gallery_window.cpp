// The gallery page's drawing and answers, its window and its row of the
// fixed order.

#include "ui/media/gallery/gallery_window.h"

#include <algorithm>
#include <string>
#include <vector>

#include "app/core/app.h"
#include "app/media/gallery/gallery_adds.h"
#include "i18n/tr.h"
#include "ui/buttons/push/push_button.h"
#include "ui/dialogs/file_info/target_folder_check.h"
#include "ui/dialogs/frame/frame_steps.h"
#include "ui/dialogs/helpers/design_rect.h"
#include "ui/edit/box/edit_box.h"
#include "ui/edit/box/field_label.h"
#include "ui/media/helpers/helpers_windows.h"
#include "ui/media/spinner/busy_spinner.h"
#include "ui/memory/input/key_queries.h"
#include "ui/memory/labels/access_keys.h"
#include "ui/memory/labels/label.h"
#include "ui/memory/labels/row_layout.h"
#include "ui/memory/state/store_rules.h"
#include "ui/memory/state/ui_id.h"
#include "ui/memory/widget_ui.h"
#include "ui/pickers/pick.h"
#include "ui/pickers/recipes.h"
#include "ui/text_widgets/cut_labels.h"
#include "ui/text_widgets/reader_texts.h"
#include "ui/theme/dark_mode.h"
#include "ui/widgets/mirror/mirror_frame.h"

namespace harvel::ui::media {
namespace {

using app::media::GalleryState;
using app::media::GalleryStatusKind;
using widgets::ButtonKind;

// Draws one frame of the gallery dialog and turns its presses into a step for the app.
// show_gallery is the entry: it hands over a ready download if there is one, else runs
// gallery_window, which takes finished jobs, draws the page, shows the Helpers window and checks
// the target folder. The page's drawing functions share one GalleryState and edit its address,
// folder and limit in place, so a field is drawn before the code that reads it. An accepted answer
// does not close the window by itself; it can stay open while the folder is checked and the
// outcome prepared.
constexpr std::string_view gallery_id = "gallery-page";
constexpr std::string_view gallery_folder_pick = "gallery-folder";
constexpr float gallery_width = 500;
constexpr float gallery_left = 11;
constexpr float gallery_right = 489;
constexpr float gallery_button_height = 21;
constexpr float gallery_button_gap = 8;
constexpr std::string_view install_caption = "&Install gallery-dl";
constexpr std::string_view save_to_caption = "&Save to";
constexpr std::string_view limit_caption = "Files at &most";
constexpr std::string_view helpers_caption = "&Helpers...";

// The returned function holds a reference to ui, so it must not be stored past that ui's life. The
// button rows below use it to size their captions.
text::MeasureText gallery_measure(memory::WidgetUi& ui) {
    return [&ui](std::string_view text) { return memory::winui::body_text_width(ui, text); };
}

// The status line; true when "Install gallery-dl" was pressed.
bool draw_gallery_status(memory::WidgetUi& ui, const GalleryState& state, memory::Point origin) {
    const app::media::GalleryStatus status = app::media::gallery_status(state);
    if (status.kind == GalleryStatusKind::none) return false;
    const theme::Palette& palette = theme::active_palette();
    // Text starts at the left margin unless the spinner takes that place, and ends at the right
    // margin unless the install button does; x and right carry both cases to the label below.
    float x = origin.x + gallery_left;
    if (status.spinner) {
        busy_spinner(ui, {origin.x + spinner_column_offset, origin.y + 66}, spinner_radius);
        x = origin.x + spinner_text_offset;
    }
    float right = gallery_right;
    bool install = false;
    if (status.kind == GalleryStatusKind::install_offer) {
        const auto span = memory::winui::button_row_layout(gallery_measure(ui), gallery_right, gallery_button_gap,
                                                           {{std::string(install_caption), 90}}, 200)
                              .front();
        install = buttons::winui::text_button(ui,
                                              dialogs::design_rect(origin, span.x, 57, span.x + span.width,
                                                                   57 + gallery_button_height),
                                              install_caption, ButtonKind::normal, false)
                      .clicked;
        // The text stops 9 points short of the button: one starting at 399 lets the status run to
        // 390.
        right = span.x - 9;
    }
    // Offers are muted, an unreadable page takes the error colour and the rest, busy states
    // included, the plain text colour. The label keys follow the same grouping, while
    // readable_text uses one key for offers and check results and leaves busy states out.
    const bool offer =
        status.kind == GalleryStatusKind::install_offer || status.kind == GalleryStatusKind::system_advice;
    const bool checked = status.kind == GalleryStatusKind::readable || status.kind == GalleryStatusKind::unreadable;
    theme::Colour colour = palette.text;
    if (offer) colour = palette.text_muted;
    if (status.kind == GalleryStatusKind::unreadable) colour = palette.error;
    const std::string_view key = offer ? "gallery-offer" : (checked ? "gallery-checked" : "gallery-busy");
    const memory::Rect shown =
        text_widgets::winui::elided_label(ui, x, origin.y + 70, status.text, colour, origin.x + right, {key});
    if (offer || checked) text_widgets::winui::readable_text(ui, shown, {"gallery-status"}, status.text);
    return install;
}

void draw_gallery_error(memory::WidgetUi& ui, const GalleryState& state, memory::Point origin) {
    if (!state.error) return;
    const memory::Rect shown =
        text_widgets::winui::elided_label(ui, origin.x + gallery_left, origin.y + 88, *state.error,
                                          theme::active_palette().error, origin.x + gallery_right, {"gallery-error"});
    text_widgets::winui::readable_text(ui, shown, {"gallery-error"}, *state.error);
}

// The label column's width: the wider label and 17, within 70 and 150.
float gallery_label_width(memory::WidgetUi& ui) {
    // The access-key marks are stripped after translating, so the & in "&Save to" adds no width.
    const auto width = [&ui](std::string_view english) {
        return memory::winui::body_text_width(ui, memory::winui::strip_marks(i18n::tr(english)).text);
    };
    const float widest = std::max(width(save_to_caption), width(limit_caption));
    // The 17 covers the left margin of 11, the 5 before the box and 1 to spare. A widest label of
    // 80 gives 97; one of 40 would give 57 and is raised to 70, one of 140 would give 157 and is
    // held at 150.
    return std::clamp(widest + 17, 70.0f, 150.0f);
}

void draw_gallery_folder(memory::WidgetUi& ui, GalleryState& state, memory::Point origin, float w) {
    // Taken before the edit box is drawn, so the box shows the picked folder in this same frame.
    // The id must match the one the "..." button opens the pick with.
    if (auto chosen = pickers::winui::pick_answer(ui, gallery_folder_pick)) {
        state.folder = chosen->string();
    }
    const theme::Palette& palette = theme::active_palette();
    const auto folder = edit::winui::edit_box_padded(ui, dialogs::design_rect(origin, w, 103, 459, 124), state.folder,
                                                     true, false);
    // Needs the box's id, so the box is drawn first although the label stands to its left.
    edit::winui::field_label(ui, folder.id, origin.x + gallery_left, origin.y + 116, save_to_caption, palette.text,
                             true, origin.x + w - 5);
    if (buttons::winui::text_button(ui, dialogs::design_rect(origin, 467, 103, 489, 124), "...", ButtonKind::normal,
                                    false)
            .clicked) {
        pickers::RecipeFill fill;
        // The picker is given the target folder worked out from the state, not the raw text of the
        // box. If no request exists for the id, the press does nothing.
        fill.folder = app::media::gallery_target_folder(state);
        if (auto request = pickers::request_for(gallery_folder_pick, fill))
            pickers::winui::pick(ui, gallery_folder_pick, std::move(*request));
    }
}

void draw_gallery_limit(memory::WidgetUi& ui, GalleryState& state, memory::Point origin, float w) {
    const theme::Palette& palette = theme::active_palette();
    // Filtered twice: here for text that reached the state before this frame, and again after a
    // change, so that code later in the frame does not read what was just typed unfiltered.
    app::media::keep_digits(state.limit);
    const auto limit =
        edit::winui::edit_box_padded(ui, dialogs::design_rect(origin, w, 134, w + 70, 155), state.limit, true, false);
    if (limit.changed) app::media::keep_digits(state.limit);
    edit::winui::field_label(ui, limit.id, origin.x + gallery_left, origin.y + 147, limit_caption, palette.text, true,
                             origin.x + w - 5);
    // The hint stands 8 points past the 70-point box: with a label column of 97 the box covers 97
    // to 167 and the hint starts at 175.
    text_widgets::winui::elided_label(ui, origin.x + w + 78, origin.y + 147,
                                      i18n::tr("Empty: all of them. On most sites the newest come first."),
                                      palette.text_muted, origin.x + gallery_right, {"gallery-limit-hint"});
}

// One frame's presses. now and later stay false while downloads are disabled; helpers and cancel
// get through in either case.
struct GalleryClicks {
    bool helpers = false;
    bool now = false;
    bool later = false;
    bool cancel = false;
};

GalleryClicks draw_gallery_buttons(memory::WidgetUi& ui, bool enabled, memory::Point origin) {
    const std::vector<memory::winui::ButtonRowItem> items{{"&Download Now", 105}, {"&Later", 73}, {"&Cancel", 73}};
    const std::vector<memory::winui::Span> spans =
        memory::winui::button_row_layout(gallery_measure(ui), gallery_right, gallery_button_gap, items, 160);
    const ButtonKind download_kind = enabled ? ButtonKind::normal : ButtonKind::disabled;
    // Matched to the items by index, so the items, these kinds and the reads of clicked below must
    // change together.
    const ButtonKind kinds[] = {enabled ? ButtonKind::default_button : ButtonKind::disabled, download_kind,
                                ButtonKind::normal};
    bool clicked[3] = {};
    for (std::size_t i = 0; i < items.size(); ++i) {
        const memory::Rect rect = dialogs::design_rect(origin, spans[i].x, 182, spans[i].x + spans[i].width,
                                                       182 + gallery_button_height);
        clicked[i] = buttons::winui::text_button(ui, rect, items[i].caption, kinds[i], false).clicked;
    }
    // Helpers gets the room left of the row, ending 19 points before its first button: a row
    // starting at 222 gives an end of 203 and a room of 203 - 11 = 192. Of the result just the
    // width is used, since the button is pinned to the left margin.
    const float helpers_room = spans.front().x - 19;
    const memory::winui::Span helpers = memory::winui::button_row_layout(gallery_measure(ui), helpers_room, 0,
                                                                         {{std::string(helpers_caption), 90}}, helpers_room - gallery_left)
                                            .front();
    const memory::Rect helpers_rect = dialogs::design_rect(origin, gallery_left, 182, gallery_left + helpers.width,
                                                           182 + gallery_button_height);
    GalleryClicks clicks;
    clicks.helpers = buttons::winui::text_button(ui, helpers_rect, helpers_caption, ButtonKind::normal, false).clicked;
    clicks.now = clicked[0] && enabled;
    clicks.later = clicked[1] && enabled;
    clicks.cancel = clicked[2];
    return clicks;
}

}  // namespace

GalleryPageAnswer show_gallery_page(memory::WidgetUi& ui, GalleryState& state, memory::Point origin,
                                    const asio::any_io_executor& runtime) {
    // Set up before anything is drawn and kept until the function returns, so the whole page is
    // placed within one mirrored span of 500 points.
    const widgets::MirrorScope mirror(origin.x, origin.x + gallery_width);
    const theme::Palette& palette = theme::active_palette();
    app::media::look_up_gallery_dl(state);
    const auto address = edit::winui::edit_box_padded(
        ui, dialogs::design_rect(origin, gallery_left, 28, gallery_right, 49), state.address, true, false);
    edit::winui::field_label(ui, address.id, origin.x + gallery_left, origin.y + 21, "&Page address", palette.text,
                             true, origin.x + gallery_right);
    // Comes after the address box, so the check sees an address typed in this frame, and before
    // the status line, so a check started now can show there at once.
    app::media::start_gallery_check_when_due(state);
    if (draw_gallery_status(ui, state, origin)) app::media::start_gallery_dl_install(state, runtime);
    draw_gallery_error(ui, state, origin);
    const float w = gallery_label_width(ui);
    draw_gallery_folder(ui, state, origin, w);
    draw_gallery_limit(ui, state, origin, w);
    // Asked after the fields are drawn, so this frame's edits count.
    const bool enabled = app::media::gallery_downloads_enabled(state);
    const GalleryClicks clicks = draw_gallery_buttons(ui, enabled, origin);
    if (clicks.helpers) app::media::open_gallery_helpers(state);
    const host::FrameInput& input = ui.input();
    // Tested before enabled, so the page can be left while downloads are disabled. Cancel and
    // Escape also win over an accepting press in the same frame.
    if (clicks.cancel || memory::ui_input::escape_pressed(input)) return GalleryPageAnswer::cancel;
    if (!enabled) return GalleryPageAnswer::none;
    // Enter stands for "Download Now". start_now is false just when Later was pressed, so Later
    // together with Enter means later.
    if (clicks.now || clicks.later || memory::ui_input::plain_enter_pressed(input)) {
        state.start_now = !clicks.later;
        return GalleryPageAnswer::accept;
    }
    return GalleryPageAnswer::none;
}

GalleryWindowStep gallery_window(dialogs::DialogOwner& owner, GalleryState& state,
                                 const asio::any_io_executor& runtime) {
    // Finished jobs are taken before drawing, so the page can show their results in this frame.
    app::media::take_gallery_jobs(state);
    const dialogs::DialogRequest request{.id = gallery_id,
                                         .title = "Download a gallery",
                                         .base_size = {gallery_width, 214},
                                         .minimize_button = false,
                                         .on_top = std::nullopt,
                                         .take_focus = true,
                                         .fill = theme::active_palette().window,
                                         .guide = app::help::gallery_topic};
    GalleryPageAnswer answer = GalleryPageAnswer::none;
    const dialogs::StepKind kind =
        dialogs::show_dialog_frame(owner, request, [&](memory::WidgetUi& ui, memory::Point origin) {
            answer = show_gallery_page(ui, state, origin, runtime);
            if (answer != GalleryPageAnswer::none) {
                dialogs::mark_dialog_opening(ui.store(), memory::root_id(gallery_id),
                                             memory::dialog_state_id(gallery_id));
            }
            // Open even after accept or cancel: the answer is kept in the outer variable and
            // judged once the frame is done, because an accepted download may still have to wait
            // for its folder.
            return dialogs::StepKind::open;
        });
    // Runs after the page, so a press on "Helpers..." can show the window in the same frame, and
    // before the returns below, which would otherwise skip it.
    if (state.helpers && helpers_window(owner, *state.helpers, runtime)) app::media::gallery_helpers_closed(state);
    if (kind == dialogs::StepKind::closed || answer == GalleryPageAnswer::cancel) return GalleryWindowStep::closed;
    // pending is 0 for an accepted download to start now, 1 for one to start later and 2 while
    // nothing is accepted.
    constexpr std::uint8_t keep = 2;
    // The first accept is the one recorded; further presses during the folder check find pending
    // at 0 or 1 and leave it alone.
    if (answer == GalleryPageAnswer::accept && state.folder_check.pending == keep) {
        state.folder_check.pending = state.start_now ? 0 : 1;
    }
    if (state.folder_check.pending == keep) return GalleryWindowStep::open;
    const std::uint8_t checked = dialogs::check_target_folder(
        owner, state.folder_check, app::media::gallery_target_folder(state), state.wake, "Download a gallery");
    if (checked == keep) return GalleryWindowStep::open;
    // Set again from the check's answer, because the page stays live during the wait and another
    // press may have changed start_now. An answer of 0 starts the download now, 1 leaves it for
    // later.
    state.start_now = checked == 0;
    return app::media::begin_gallery_outcome(state) ? GalleryWindowStep::open : GalleryWindowStep::closed;
}

void show_gallery(app::App& app, dialogs::DialogOwner& owner) {
    if (!app.gallery_dialog) return;
    // A ready outcome is handed over before any drawing, and the return keeps this frame from
    // using the dialog again after its download was passed on.
    if (auto download = app::media::take_gallery_outcome(*app.gallery_dialog)) {
        app::media::add_gallery_download(app, std::move(*download));
        return;
    }
    if (gallery_window(owner, *app.gallery_dialog, app.runtime()) == GalleryWindowStep::closed) {
        app::media::close_gallery_dialog(app);
    }
}

}  // namespace harvel::ui::media
