// The frame update, the second of the two hooks each windowed frame runs
// (after `run_command`): the window kept in step with the zoom (fitted to
// its monitor once a change settled) and the settings, the
// pickers' answers taken once, finished imports reported, then the
// window's own steps (theme and title bar, the main window, the dialogs)
// in their stages, what the frame showed kept (a later still tick keeps
// the frame), the windows drawn noted for crash reports, and the frame's
// end for the freeze watchdog.

#include <cmath>
#include <utility>

#include "app/core/app.h"
#include "app/frame/window_memory.h"
#include "app/made/process_values.h"
#include "crash/frame_watch.h"
#include "crash/window_notes.h"
#include "i18n/tr.h"
#include "logging/logger.h"
#include "model/settings/interface_steps.h"

namespace harvel::app {
namespace {

// The main window never gets smaller than this, in points.
constexpr viewport::SmallestInnerSize smallest_main_window{.width = 600, .height = 300};

// Negative input is clamped to 0 before rounding, since it could not be held by the unsigned
// result: 1.25 gives 125, -0.5 gives 0.
std::uint32_t percent_of(double pixels_per_point) {
    return static_cast<std::uint32_t>(std::lround(std::max(pixels_per_point, 0.0) * 100));
}

// An empty hook is skipped, because calling an empty `std::function` throws.
void run(const std::function<void()>& step) {
    if (step) step();
}

}  // namespace

void App::update(const UpdateHooks& hooks) {
    using crash::FrameStage;
    crash::start_frame_part(true);
    crash::set_frame_stage(FrameStage::FrameStart);
    crash::note_window_shown("main");
    if (offscreen()) run(hooks.keep_windows_inactive);

    const double pixels_per_point = ctx->pixels_per_point();
    const double zoom = ctx->zoom();
    const bool zoom_set = zoom_override().has_value();
    // The fit waits for an update whose zoom equals the stored scale. The update that sees a new
    // zoom stores it further down and clears `fit_done`, so the fit comes at the earliest one
    // update later, and once per change.
    if (zoom == scale && !fit_done && hooks.fit_main_window) {
        hooks.fit_main_window(smallest_main_window.width, smallest_main_window.height);
        fit_done = true;
    }
    const std::uint16_t step = model::step_of_zoom(static_cast<float>(ctx->interface_zoom()));
    // A zoom override is never written back into the settings; without one, the setting follows
    // the zoom now in use.
    if (!zoom_set && settings.interface_size != step) {
        settings.interface_size = step;
        list_changed = true;
    }
    if (zoom != scale) {
        const double old_scale = scale;
        scale = zoom;
        fit_done = false;
        const auto log = logging::logger("harvel::app");
        log->info("interface size {}%", zoom_set ? percent_of(ctx->interface_zoom()) : step);
        if (zoom != ctx->interface_zoom()) log->info("at the desktop's text size: drawn at {}%", percent_of(zoom));
        ctx->send_viewport_command(smallest_main_window);
        drop_target_ratio.reset();
        // Old over new: going from 1.0 to 1.25 gives 0.8, the factor that takes a length in old
        // points to new points. An old scale of 0 leaves the ratio empty.
        if (old_scale > 0) drop_target_ratio = old_scale / scale;
        if (settings.drop_target_pos && old_scale > 0) {
            settings.drop_target_pos = frame::rescale_point(*settings.drop_target_pos, old_scale, scale);
            list_changed = true;
        }
    }

    take_picker_answers(hooks);
    take_click_n_load();
    report_imports();
    report_theme_adds();

    if (frame::remember_view(settings, {.view = view, .branches = branches, .show_categories = show_categories})) {
        list_changed = true;
    }
    // Neither an off-screen window nor one under a zoom override has its geometry remembered, so
    // such a run leaves the stored window as it was.
    if (!offscreen() && !zoom_set &&
        frame::remember_window(settings, last_maximized, ctx->viewport(), pixels_per_point)) {
        list_changed = true;
    }

    run(hooks.drops);
    // The ratio lasts only through the drops hook of the update that saw the zoom change; the
    // steps after it find it empty.
    drop_target_ratio.reset();

    crash::set_frame_stage(FrameStage::Theme);
    run(hooks.theme);
    crash::set_frame_stage(FrameStage::DrawingMainWindow);
    run(hooks.main_window);
    crash::set_frame_stage(FrameStage::Dialogs);
    run(hooks.dialogs);
    still_frames_.built(*this);
    crash::end_frame_windows();
    crash::check_frame_end();
}

// A true answer means the kept frame still stands. The end-of-frame check is then made here, as
// `update` makes it after a full frame; on false nothing has been reported yet.
bool App::frame_still() {
    if (!still_frames_.still(*this)) return false;
    crash::check_frame_end();
    return true;
}

// Each picker is asked under its own key and the tests are independent, so several answers can be
// taken in one update. Both export pickers lead to `export_list`, told apart by the flag.
void App::take_picker_answers(const UpdateHooks& hooks) {
    if (!hooks.picker_answer) return;
    if (auto path = hooks.picker_answer(torrent_file_picker)) offer_torrent(path->string());
    if (auto path = hooks.picker_answer(export_ef2_picker)) export_list(*path, true);
    if (auto path = hooks.picker_answer(export_text_picker)) export_list(*path, false);
    if (auto path = hooks.picker_answer(import_picker)) start_list_import(std::move(*path));
    if (auto path = hooks.picker_answer(theme_file_picker)) add_theme_file(*path);
    if (auto path = hooks.picker_answer(move_rename_picker)) move_picked(*path);
    if (auto path = hooks.picker_answer(move_many_picker)) move_many_picked(*path);
}

// Starts the reading and returns at once. `report_theme_adds` collects the result later by peeking
// with the same path that is given to `ask` here, so the stored path and the asked one must stay
// equal.
void App::add_theme_file(const std::filesystem::path& path) {
    if (!theme_file_sink) {
        push_notice(i18n::tr("Theme"), i18n::tr("theme files are not available in this build yet"));
        return;
    }
    using Slot = decltype(RunningThemeAdd::slot)::element_type;
    auto slot = Slot::make_empty();
    launch::ask(slot, path, launch::forever, launch::AnswerClock::duration::zero(), wake_calling(wake_),
                [sink = theme_file_sink](const std::filesystem::path& file) { return sink(file); });
    theme_adds.push_back({path, std::move(slot)});
}

// Works in two passes: finished entries are first moved out of `theme_adds`, then acted on, so no
// command or notice runs while `erase_if` is still shifting the elements.
void App::report_theme_adds() {
    std::vector<std::expected<std::string, std::string>> finished;
    std::erase_if(theme_adds, [&](RunningThemeAdd& add) {
        if (auto answer = add.slot->peek(add.path)) {
            finished.push_back(std::move(*answer));
            return true;
        }
        if (add.slot->busy()) return false;
        // No answer and no work in progress: the entry turns into an error and leaves the list,
        // otherwise it would be polled on every update.
        finished.push_back(std::unexpected(i18n::tr("the reading stopped before its end")));
        return true;
    });
    for (auto& added : finished) {
        if (added) {
            execute_command({.kind = CommandKind::Theme, .text = *added}, {});
        } else {
            logging::logger("harvel::theme")->warn("theme file refused: {}", added.error());
            push_notice(i18n::tr("Theme"), added.error());
        }
    }
}

}  // namespace harvel::app
