// The update window and its body.

#include "ui/dialogs/help/update_window.h"

#include <algorithm>
#include <string>
#include <vector>

#include "app/headless/build_info.h"
#include "app/help/release_notes.h"
#include "app/launch/spawn.h"
#include "i18n/tr.h"
#include "i18n/ui_numbers.h"
#include "ui/buttons/check/check_box.h"
#include "ui/buttons/push/push_button.h"
#include "ui/dialogs/help/help_buttons.h"
#include "ui/memory/input/key_queries.h"
#include "ui/memory/labels/label.h"
#include "ui/memory/state/ui_id.h"
#include "ui/memory/widget_ui.h"
#include "ui/paragraphs/prose/paragraph.h"
#include "ui/progress_bars/progress_bar.h"
#include "ui/scroll/text/scrolled_text.h"
#include "ui/text_widgets/cut_labels.h"
#include "ui/theme/dark_mode.h"
#include "ui/widgets/mirror/mirror_frame.h"
#include "ui/widgets/paint/fields.h"

namespace harvel::ui::dialogs::help {
namespace {

using app::help::AvailableUpdate;
using app::help::CheckFailed;
using app::help::Checking;
using app::help::UpToDate;

// The content's edges from the window's left: 418 wide, with 11 left over on either side of the
// 440.
constexpr float left = 11;
constexpr float right = 429;
constexpr float line_pitch = 13;

// Draws the part above the bottom row, with one branch for each kind of answer. A kind that
// matches no branch draws nothing. What a branch draws has to end above the bottom row, which
// starts at 218 for a release and at 64 for the others, as `update_height` sets them.
void draw_answer(memory::WidgetUi& ui, const app::help::UpdateCheck& check, bool package_manager, float x, float y) {
    const auto& palette = theme::active_palette();
    const std::string_view version = app::program_version;
    if (std::holds_alternative<Checking>(check)) {
        memory::winui::label(ui, x + left, y + 24, i18n::tr("Checking for updates..."), palette.text);
    } else if (std::holds_alternative<UpToDate>(check)) {
        paragraphs::winui::paragraph(
            ui, x + left, y + 24,
            i18n::format_named(i18n::tr("You have the latest version of Harvel ({version})."), {{"version", version}}),
            palette.text, x + right, line_pitch);
    } else if (const auto* packaged = std::get_if<app::help::UpdatedByPackageManager>(&check)) {
        paragraphs::winui::paragraph(
            ui, x + left, y + 24,
            packaged->from_source
                ? i18n::tr("This copy of Harvel was built from its source code and checks for no "
                           "releases: to "
                           "update it, build a newer source.")
                : i18n::tr("This copy of Harvel is updated by its package manager (apt)."),
            palette.text, x + right, line_pitch);
    } else if (const auto* failed = std::get_if<CheckFailed>(&check)) {
        // The error text can be of any length, so it is cut to one line here instead of wrapping
        // into the bottom row.
        text_widgets::winui::elided_label(
            ui, x + left, y + 24,
            i18n::format_named(i18n::tr("Updates could not be checked: {error}"), {{"error", failed->text}}),
            palette.text, x + right, {"update-error"});
    } else if (const auto* release = std::get_if<AvailableUpdate>(&check)) {
        text_widgets::winui::elided_label(
            ui, x + left, y + 24,
            i18n::format_named(i18n::tr("Harvel {version} is available (released {date})."),
                               {{"version", release->version}, {"date", release->date}}),
            palette.text, x + right, {"update-line"});
        // The version line differs when a package manager updates this copy, because the update
        // then has to be fetched there and not from this window.
        const std::string have =
            package_manager
                ? i18n::format_named(
                      i18n::tr("You have version {version}, from your system's package manager: update it there."),
                      {{"version", version}})
                : i18n::format_named(i18n::tr("You have version {version}."), {{"version", version}});
        text_widgets::winui::elided_label(ui, x + left, y + 42, have, palette.text_muted, x + right, {"update-have"});
        memory::winui::label(ui, x + left, y + 66, i18n::tr("What's new:"), palette.text);
        // Mirrored by hand, since the field is painted at the rectangle it is given.
        const float box_x = widgets::mirrored_span_start(x + left, right - left);
        const memory::Rect box{box_x, y + 74, box_x + right - left, y + 206};
        widgets::paint_field(ui.painter(), box, widgets::FieldState::read_only);
        // The text area is the box shrunk by 2 on its sides, which keeps the notes off the painted
        // border.
        scroll::winui::scrolled_text(ui, memory::pair_id("update-notes", std::uint64_t{0}), widgets::shrink(box, 2),
                                     app::help::release_notes_text(release->notes), palette.text, line_pitch, true);
    }
}

}  // namespace

// The body takes its bottom row from this too, so the window and its contents agree only as long
// as both are given the same check.
float update_height(const app::help::UpdateCheck& check) {
    return std::holds_alternative<AvailableUpdate>(check) ? 250 : 96;
}

// Runs once per frame in a fixed order: take what the background work has delivered, draw from a
// snapshot of the state, then act on the presses that the body reports. Changes made by those
// presses show on the next frame.
DialogStep<QuitForUpdate> update_window(DialogOwner& owner, const UpdateHost& host) {
    app::help::UpdateWindow& window = host.window;
    // Has to come before the height and the snapshot are taken, so that a new answer is drawn at
    // its own size in this frame.
    app::help::take_check_answer(window, app::program_version);
    // When the outcome calls for quitting, the function returns before it draws anything.
    if (app::help::take_install_outcome(window)) return Done<QuitForUpdate>{};
    const DialogRequest request{.id = "updates",
                                .title = "Check for updates",
                                .base_size = {update_width, update_height(window.check)},
                                .minimize_button = false,
                                .on_top = std::nullopt,
                                .take_focus = false,
                                .fill = theme::active_palette().window};
    // A copy, because Retry overwrites `window.check` below while the later handlers still need
    // the release that was on screen.
    const app::help::UpdateCheck shown = window.check;
    // Empty when there is no file to update with; the update then cannot start, whether by a press
    // or by itself.
    const std::optional<std::string> asset = app::help::chosen_asset(window, host.install_kind);
    return show_dialog<QuitForUpdate>(owner, request, [&](memory::WidgetUi& ui, memory::Point origin) -> DialogStep<QuitForUpdate> {
        // `status` points into the window's state and is only borrowed for this frame. `fraction`
        // stays empty without a task, and also while the task cannot tell its progress.
        const UpdateBodyState state{.package_manager = host.package_manager,
                                    .asset = asset.has_value(),
                                    .phase = app::help::task_phase(window),
                                    .fraction = window.task ? window.task->progress().fraction() : std::nullopt,
                                    .status = &window.install_status};
        // Progress changes without any input, so a further frame is asked for as long as a task
        // exists.
        if (window.task) ui.request_frame_after(0.1);  // the progress keeps moving
        UpdateFrame frame = update_body(ui, shown, state, host.check_at_start, origin);
        // "Update now" also starts by itself once, when asked to at opening.
        if (!window.task && asset && std::exchange(window.update_at_once, false)) frame.update_now = true;
        // The new slot replaces the pending one and the state goes back to Checking, so the next
        // frames show the waiting line until the new answer is taken.
        if (frame.retry) {
            window.pending = host.start_check();
            window.check = Checking{};
        }
        if (frame.download) {
            if (const auto* release = std::get_if<AvailableUpdate>(&shown)) app::launch::spawn_job(release->page);
        }
        // `std::get` throws for any other kind of answer, so this relies on a file being chosen
        // only when a release is shown.
        if (frame.update_now && asset) {
            window.install_status = app::help::NoInstall{};
            // The old task is destroyed before the new one starts. With the assignment alone it
            // would live on until `start_update` had returned.
            window.task.reset();
            window.task = host.start_update(std::get<AvailableUpdate>(shown), *asset);
        }
        // Stopping only drops the task; the window stays open and the release is offered again.
        if (frame.stop_update) window.task.reset();
        if (frame.closed) return Closed{};
        return Open{};
    });
}

namespace {

// The bottom row's left part, from x 11 to `limit`.
void draw_row_status(memory::WidgetUi& ui, const UpdateBodyState& state, bool& check_at_start, float x, float y,
                     float limit) {
    const auto& palette = theme::active_palette();
    // With no update running, a failure or a hand-over to the package installer takes the place of
    // the check box. The check box returns once the status is reset, as a new start does.
    // `state.status` must not be null here, because it is dereferenced.
    if (state.phase == app::help::TaskPhase::none) {
        if (const auto* failed = std::get_if<app::help::InstallFailed>(state.status)) {
            text_widgets::winui::elided_label(
                ui, x + left, y + 14,
                i18n::format_named(i18n::tr("The update couldn't be installed: {error}"), {{"error", failed->text}}),
                palette.text, x + limit, {"update-status"});
        } else if (std::holds_alternative<app::help::InPackageInstaller>(*state.status)) {
            text_widgets::winui::elided_label(ui, x + left, y + 14,
                                              i18n::tr("The update is open in your system's package installer."),
                                              palette.text, x + limit, {"update-status"});
        } else {
            // Edits the caller's setting in place through the reference, so no flag in
            // `UpdateFrame` reports the change.
            buttons::winui::check_box(ui, check_at_start, x + left, y + 4, "Check for updates at every &start", true,
                                      x + limit);
        }
        return;
    }
    const bool installing = state.phase == app::help::TaskPhase::installing;
    // Stays empty while the size of the download is unknown, and the line then shows no number.
    const std::string percent = state.fraction ? i18n::format_percent(*state.fraction, 0) : std::string();
    const std::string line =
        installing ? i18n::tr("Installing the update...")
                   : i18n::format_named(i18n::tr("Downloading the update... {percent}"), {{"percent", percent}});
    text_widgets::winui::elided_label(ui, x + left, y, line, palette.text, x + limit, {"update-status"});
    // The bar follows the mirror frame itself: given in left-to-right terms.
    const memory::Rect bar{x + left, y + 15, x + limit, y + 19};
    // While installing, the bar shows no share of the work even if a fraction from the download is
    // still there. `value_or(0)` covers the empty case, where the number does not count.
    const bool determinate = !installing && state.fraction.has_value();
    progress_bars::paint_progress(ui.painter(), bar, determinate, state.fraction.value_or(0), ui.now());
}

}  // namespace

// Draws the answer, the buttons and the bottom row, then turns clicks and keys into flags for the
// caller. It starts and stops nothing itself. The buttons come before the bottom row's left part
// because their widths limit its space.
UpdateFrame update_body(memory::WidgetUi& ui, const app::help::UpdateCheck& check, const UpdateBodyState& state,
                        bool& check_at_start, memory::Point origin) {
    widgets::MirrorScope mirror(origin.x, origin.x + update_width);
    const float x = origin.x;
    const float y = origin.y;
    // The buttons are 21 high, so they end 11 above the window's lower edge: 218 + 21 = 239 of
    // 250, or 64 + 21 = 85 of 96.
    const float row = update_height(check) - 32;
    draw_answer(ui, check, state.package_manager, x, y);

    const app::help::UpdateButtons offer =
        app::help::update_buttons(check, state.package_manager, state.asset, state.phase);
    // The action goes first, if there is one, and the closing button is always last. The code
    // below relies on this when it uses `rects[0]` for the action and `back()` for the closing
    // button; without an action the two are the same rectangle.
    std::vector<std::string_view> captions;
    if (offer.action != app::help::UpdateAction::none) captions.push_back(app::help::action_caption(offer.action));
    captions.push_back(offer.closing);
    const auto rects = help_button_rects(ui, captions, x + right, y + row, 150);

    UpdateFrame frame;
    const auto& input = ui.input();
    const bool enter = memory::ui_input::plain_enter_pressed(input);
    const bool running = state.phase != app::help::TaskPhase::none;
    bool enter_used = false;
    if (offer.action != app::help::UpdateAction::none) {
        const auto kind = offer.action_enabled ? widgets::ButtonKind::default_button : widgets::ButtonKind::disabled;
        const bool pressed = buttons::winui::text_button(ui, rects[0], captions[0], kind, offer.action_enabled).clicked;
        // Enter stands for a press of the action, except for "Update now" while an update is
        // running: there it would drop the running task and begin again.
        const bool by_enter = enter && !(offer.action == app::help::UpdateAction::update_now && running);
        if ((pressed && offer.action_enabled) || by_enter) {
            // Remembers that the key was spent on the action. Without this, an Enter that means
            // Retry would also pass the test at the end and close the window.
            enter_used = by_enter;
            switch (offer.action) {
                case app::help::UpdateAction::retry: frame.retry = true; break;
                case app::help::UpdateAction::download:
                    frame.download = true;
                    frame.closed = true;
                    break;
                case app::help::UpdateAction::update_now: frame.update_now = true; break;
                case app::help::UpdateAction::none: break;
            }
        }
    }
    const auto closing_kind = !offer.closing_enabled ? widgets::ButtonKind::disabled
                              : offer.closing_default ? widgets::ButtonKind::default_button
                                                      : widgets::ButtonKind::normal;
    // The button call stands left of `&&` so that the button is drawn even when it is disabled;
    // only its click is then ignored.
    const bool closing =
        buttons::winui::text_button(ui, rects.back(), captions.back(), closing_kind, offer.closing_default).clicked &&
        offer.closing_enabled;

    // The first button's leading edge, in left-to-right terms.
    float row_width = help_button_gap * static_cast<float>(rects.size() - 1);
    // Summed from the widths, which mirroring leaves unchanged, unlike the positions.
    for (const auto& rect : rects) row_width += rect.width();
    // The left part ends 8 before the buttons and never past 266. Two buttons of 73 take 155,
    // which gives exactly 429 - 155 - 8 = 266; two of 150 take 309 and leave 112; a single narrow
    // button would leave more, but the cap holds.
    const float limit = std::min(right - row_width - 8, 266.0f);
    draw_row_status(ui, state, check_at_start, x, y + row, limit);

    if (!offer.closing_enabled) return frame;  // installing: nothing closes the window
    // While a release is shown, the Enter test below does not close the window, so an Enter
    // pressed during a running download leaves the progress in view.
    const bool release_shown = std::holds_alternative<AvailableUpdate>(check);
    // During an update the closing button means stop, and the window stays open. Escape is not
    // part of this test: it closes the window and leaves the task as it is.
    if (closing && running) {
        frame.stop_update = true;
    } else if (closing || memory::ui_input::escape_pressed(input) || (enter && !enter_used && !release_shown)) {
        frame.closed = true;
    }
    return frame;
}

}  // namespace harvel::ui::dialogs::help
