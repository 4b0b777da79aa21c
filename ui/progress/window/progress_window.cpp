/*
 * Draws one progress window in its own native window and turns the frame into a result for the
 * caller. progress_window moves the glide on, reads the shown values, fits and places the window,
 * then lets the host run the draw callback, which goes through progress_window_content to
 * progress_content. The steps that need the native window follow: position, style, title, frame
 * and minimize. What was last styled and titled is kept in the owner's store under keys made from
 * the window's id, and forget_progress_window clears it.
 */
#include "ui/progress/window/progress_window.h"

#include <chrono>
#include <exception>
#include <functional>
#include <vector>

#include "app/core/row_run.h"
#include "app/core/row_texts.h"
#include "crash/window_notes.h"
#include "i18n/tr.h"
#include "ui/dialogs/frame/frame_steps.h"
#include "ui/dialogs/frame/pane_layout.h"
#include "ui/dialogs/frame/placement_records.h"
#include "ui/host/window/app_icon.h"
#include "ui/host/window_host.h"
#include "ui/memory/state/store_rules.h"
#include "ui/memory/widget_ui.h"
#include "ui/progress/status/progress_content.h"
#include "ui/progress/window/progress_answer.h"
#include "ui/progress/window/progress_pane.h"
#include "ui/theme/dark_mode.h"
#include "ui/theme/publication.h"
#include "ui/theme/toolkit_style.h"

namespace harvel::ui::progress {
namespace {

using app::progress::ProgressAction;
using app::progress::ProgressWindow;
using caption::CaptionKind;

// The most a video's fraction shows before its row is complete.
constexpr float video_most = 0.999F;

// Each segment's start with the done count the glide shows for it.
std::vector<ShownSegment> shown_segments(const app::progress::ProgressGlide& glide, double now) {
    const app::progress::GlideShown shown = app::progress::shown_at(glide, now);
    std::vector<ShownSegment> segments;
    // Stops at the shorter of the two lists, so every entry pairs a start with its own count.
    for (std::size_t i = 0; i < glide.segments.size() && i < shown.segments.size(); ++i) {
        segments.push_back({.start = glide.segments[i].start, .done = shown.segments[i]});
    }
    return segments;
}

// Feeds the newest counts into the glide and then reads it at the same moment. It changes the
// window's glide, so it has to run before shown_segments reads that glide for the same frame.
double shown_fraction_of(ProgressWindow& window, const model::Item& row, const app::RowLive& live, double now) {
    const std::span<const engine::SavedSegment> segments =
        live.snapshot ? std::span<const engine::SavedSegment>(live.snapshot->segments)
                      : std::span<const engine::SavedSegment>();
    app::progress::follow(window.glide, now, row.downloaded, app::progress::seen_segments(segments, row.downloaded),
                          row.status == model::Status::Complete);
    const app::progress::GlideShown shown = app::progress::shown_at(window.glide, now);
    double fraction = app::progress::shown_fraction(shown.downloaded, row.size, row.downloaded);
    if (row.video && row.status != model::Status::Complete) fraction = std::min(fraction, double{video_most});
    return fraction;
}

}  // namespace

dialogs::Extent progress_inner_size(bool details, bool torrent, bool own_caption) {
    // The torrent flag counts only with details open: closed is 269 either way, open is 458 with a
    // torrent and 452 without, plus the drawn caption if there is one.
    const float content = !details ? 269.0F : torrent ? 458.0F : 452.0F;
    return {progress_width, (own_caption ? dialogs::drawn_caption_height : 0.0F) + content};
}

std::vector<caption::CaptionButton> progress_caption_buttons(bool tray_present) {
    std::vector<caption::CaptionButton> buttons{
        {CaptionKind::close, true}, {CaptionKind::maximize, false}, {CaptionKind::minimize, true}};
    if (tray_present) buttons.push_back({CaptionKind::hide, true});
    return buttons;
}

// Returns whether the native window is to be minimized, and overwrites the action only for a close
// or a hide. With minimize_hides the minimize button gives Hide and false; without it the
// content's action stays and the result is true.
bool apply_caption(std::optional<CaptionKind> clicked, bool minimize_hides, ProgressAction& action) {
    if (!clicked) return false;
    switch (*clicked) {
        case CaptionKind::close: action.emplace<app::progress::Close>(); return false;
        case CaptionKind::hide: action.emplace<app::progress::Hide>(); return false;
        case CaptionKind::minimize:
            if (!minimize_hides) return true;
            action.emplace<app::progress::Hide>();
            return false;
        case CaptionKind::maximize: break;
    }
    return false;
}

// Used for both entering and leaving the host, so the two names cannot drift apart.
std::string progress_dialog_id(std::uint64_t id) { return "progress-" + std::to_string(id); }

ProgressFrameResult progress_window(dialogs::DialogOwner& owner, ProgressWindow& window,
                                    const ProgressFrameInputs& inputs) {
    memory::WidgetUi& ui = owner.ui;
    memory::UiStore& store = ui.store();
    const model::Item& row = inputs.row;
    const std::string dialog_id = progress_dialog_id(window.id);
    // show_progress_windows finds the native window by this same pair, so the two must stay alike.
    // Placement, style and title marks hang on the separate key below.
    const host::WindowId window_id = memory::pair_id("progress", window.id);
    const memory::UiId dialog = memory::pair_id("progress-pos", window.id);
    // Crash reports list the windows open; every progress window is "progress".
    crash::note_window_shown("progress");

    // A gap since the last pass marks the dialog as opening again. This is done before
    // place_dialog, which is given the same store and key.
    if (dialogs::dialog_pass_gap(store, dialogs::named_key(dialog, "binding-pass"), ui.pass())) {
        dialogs::mark_dialog_opening(store, window_id, dialog);
    }
    const std::string title = app::progress::progress_title(row);
    const std::string caption = app::progress::progress_caption(row);
    const app::RowLive live = app::row_live(row);
    const app::RowRun* run = app::row_run(row);
    // One reading for the whole frame, so the fraction, segments and repaint rate describe the
    // same moment.
    const double now = ui.now();
    const double fraction = shown_fraction_of(window, row, live, now);
    const std::vector<ShownSegment> segments = shown_segments(window.glide, now);

    // Framed by the window manager like every dialog, unless the theme
    // draws the captions.
    const bool own_caption = dialogs::theme_draws_caption();
    const double owner_scale = ui.window().pixels_per_point;
    const dialogs::DialogScreen screen = owner.host.screen(owner.zoom, owner_scale);
    const dialogs::Extent fitted =
        dialogs::fit_dialog_size(screen, dialogs::main_window_rect(store, owner.zoom),
                                 progress_inner_size(window.details, row.torrent.has_value(), own_caption));

    dialogs::DialogWindow* native = owner.host.native(window_id);
    host::WindowDescription description = host::app_viewport();
    description.title = title;
    description.inner_size = host::Size{fitted.width * owner.zoom, fitted.height * owner.zoom};
    description.icon = host::app_icon();
    description.visible = false;
    description.resizable = false;
    description.decorated = !own_caption;
    description.taskbar = true;
    description.active = !screen.offscreen;
    // Without a spot the position stays unset, and keep_position further down is skipped as well.
    if (const auto spot = dialogs::place_dialog(store, dialog, screen, progress_nominal, {})) {
        description.position = host::Position{spot->x * owner_scale, spot->y * owner_scale};
    }

    ProgressFrameResult result;
    ProgressAnswer answer;
    // Starts as the owner's scale and is replaced by the window's own once the callback runs, so
    // the later steps have a value either way.
    float scale = static_cast<float>(owner_scale);
    const auto buttons = own_caption ? progress_caption_buttons(window.tray_present)
                                     : std::vector<caption::CaptionButton>{};
    const auto draw = [&](host::Ui& pass) {
        memory::WidgetUi own(pass, owner.host.engine());
        if (pass.window().frame_number <= 1) theme::apply_style();
        scale = pass.window().pixels_per_point;
        const ContentInputs content{.row = row,
                                    .live = live,
                                    .shown_fraction = fraction,
                                    .rename_block_reason = window.rename_block_reason
                                                               ? std::optional(i18n::tr(*window.rename_block_reason))
                                                               : std::nullopt,
                                    .live_limit = run ? app::live_limit_of(*run) : std::nullopt,
                                    .segments = segments,
                                    .torrent_view = inputs.torrent_view};
        // The native window is asked for again here because the pointer fetched earlier can be
        // none on the frame that makes it. Hiding on minimize needs both a tray and the window's
        // own setting.
        const ProgressPaneInputs pane{.content_width = fitted.width,
                                      .title = caption,
                                      .buttons = buttons,
                                      .window = owner.host.native(window_id),
                                      .pane_id = dialog,
                                      .content_size = {progress_width,
                                                       fitted.height - (own_caption ? dialogs::drawn_caption_height
                                                                                    : 0.0F)},
                                      .minimize_hides = window.tray_present && window.minimize_to_tray,
                                      .own_caption = own_caption};
        // The body can return only an action, so the wish to open the browser is set aside in the
        // result. It stays at its default when the content is not drawn.
        answer = progress_window_content(own, pane, [&](memory::WidgetUi& body, memory::Point origin) {
            ContentResult drawn = progress_content(body, window, content, origin);
            result.open_in_browser = drawn.open_in_browser;
            return std::move(drawn.action);
        });
    };
    // An exception is carried out by hand so that it does not unwind through the host's own code.
    // It is rethrown before the later steps, so a failed frame records neither style nor title.
    std::exception_ptr failed;
    owner.host.show(ui.host(), window_id, description, [&](host::Ui& pass) {
        try {
            draw(pass);
        } catch (...) {
            failed = std::current_exception();
        }
    });
    if (failed) std::rethrow_exception(failed);
    owner.host.enter(dialog_id, window_id);
    native = owner.host.native(window_id);

    if (native && description.position && !store.get<memory::Flag>(dialogs::named_key(dialog, "shown"))) {
        native->keep_position(*description.position);
    }
    const bool scale_changed = dialogs::note_scale_change(store, dialog, scale);
    // A mark of what the style was made for, packed into a position: the tray adds 1 and the own
    // caption 2, so a fitted height of 500 with both gives 503. At one height the four
    // combinations differ, so a tray that comes or goes changes the mark.
    const memory::Position styled{fitted.width, fitted.height + (window.tray_present ? 1.0F : 0.0F) +
                                                    (own_caption ? 2.0F : 0.0F)};
    const memory::UiId styled_key = dialogs::named_key(dialog, "styled");
    const bool dark_now = theme::active_palette().dark;
    // Nothing stored counts as different, so a new window is styled at once. The mark is written
    // only when there was a window to style.
    if (native && (scale_changed || store.get<memory::Position>(styled_key) != styled)) {
        if (own_caption)
            native->style_top_level(fitted, scale, window.tray_present);
        else
            native->style_framed_top_level(fitted, dark_now, scale);
        store.put(styled_key, styled);
    }
    // Made with its real title, sent again only when it changes.
    const memory::UiId title_key = dialogs::named_key(dialog, "title-sent");
    const memory::Counter title_hash{std::hash<std::string>{}(title)};
    // With no stored hash the window was described with this title already, so only the hash is
    // kept.
    if (native && store.get<memory::Counter>(title_key) != title_hash) {
        if (store.get<memory::Counter>(title_key)) native->set_title(title);
        store.put(title_key, title_hash);
    }
    const bool dark = theme::active_palette().dark;
    dialogs::draw_dialog_frame(ui, native, dialog, caption, dark, true,
                               {.pass = ui.pass(), .offscreen = screen.offscreen, .on_top = false});

    const app::progress::RepaintFacts facts{.live = live.transfer,
                                            .minimized = native && native->visibility() == dialogs::Visibility::minimized,
                                            .size = row.size,
                                            .moving_rate = app::progress::shown_at(window.glide, now).moving_rate,
                                            .pixels_per_point = scale,
                                            .main_visible = inputs.main_visible};
    // No value means the glide asks for no further frame, and none is requested here.
    if (const auto after = app::progress::glide_repaint(facts)) {
        ui.request_frame_after(std::chrono::duration<double>(*after).count());
    }

    if (answer.minimize) dialogs::minimize_viewport(ui, native);
    result.action = std::move(answer.action);
    // take_pending has the last word, so the test below looks at its result and not at the pane's
    // answer.
    result.action = window.take_pending(std::move(result.action));
    if (std::holds_alternative<app::progress::Cancel>(result.action) ||
        std::holds_alternative<app::progress::Close>(result.action) ||
        std::holds_alternative<app::progress::Hide>(result.action)) {
        forget_progress_window(owner, window);
    }
    return result;
}

void forget_progress_window(dialogs::DialogOwner& owner, ProgressWindow& window) {
    memory::UiStore& store = owner.ui.store();
    const memory::UiId dialog = memory::pair_id("progress-pos", window.id);
    owner.host.leave(progress_dialog_id(window.id));
    dialogs::mark_dialog_opening(store, memory::pair_id("progress", window.id), dialog);
    // With this mark left in place, a window made anew at the same size and scale would count as
    // styled already and be skipped.
    store.remove<memory::Position>(dialogs::named_key(dialog, "styled"));
    store.remove<memory::Counter>(dialogs::named_key(dialog, "title-sent"));
}

}  // namespace harvel::ui::progress
