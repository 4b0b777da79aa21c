// The completion dialogs' answers applied to the App, and the end of the
// turn-off countdown.

#include "app/dialogs/completion_outcomes.h"

#include <algorithm>

#include "app/core/app.h"
#include "app/launch/named_jobs.h"
#include "logging/logger.h"
#include "model/rows/view_rows.h"

namespace harvel::app {
namespace {

namespace fs = std::filesystem;

void start_open(App& app, CompleteDialog& dialog) {
    // One opening at a time: another "Open" is ignored until take_open_answer empties the slot.
    if (dialog.open_job) return;
    dialog.open_job = OpenSlot::element_type::make_empty();
    launch::ask(dialog.open_job, dialog.dest, launch::forever, launch::AnswerClock::duration::zero(),
                app.window_wake(),
                [moved_away = dialog.moved_away](const fs::path& file) {
                    return launch::open_file_job_work(file, moved_away);
                });
}

// The opened answer of this dialog's "Open"; a late answer for an older
// path is dropped with the slot.
bool take_open_answer(CompleteDialog& dialog) {
    if (!dialog.open_job) return false;
    // The path is the key: an answer counts only if it was asked for the dialog's present path. A
    // false answer also empties the slot, so the dialog stays and "Open" can be tried again.
    if (const auto opened = dialog.open_job->peek(dialog.dest)) {
        dialog.open_job.reset();
        return *opened;
    }
    // No longer busy and no answer for this path: the slot is emptied, else start_open would
    // refuse for good.
    if (!dialog.open_job->busy()) dialog.open_job.reset();
    return false;
}

platform::TurnOff platform_action(model::TurnOff action) {
    switch (action) {
    case model::TurnOff::ShutDown: return platform::TurnOff::power_off;
    case model::TurnOff::Sleep: return platform::TurnOff::suspend;
    case model::TurnOff::Hibernate: return platform::TurnOff::hibernate;
    }
    return platform::TurnOff::power_off;
}

}  // namespace

bool drag_out_busy(const CompleteDialog& dialog, std::chrono::steady_clock::time_point now) {
    // Covers only the time after a drag: 499 ms after the end is still busy, 500 ms is not, and
    // without a noted end the answer is false.
    return dialog.drag_ended && now - *dialog.drag_ended < drag_out_quiet;
}

bool step_complete_dialog(App& app, CompleteDialog& dialog, CompleteAction action, bool closed_by_window) {
    // The answer is read first in the condition, so a window closed in the same frame cannot skip
    // it.
    bool closes = take_open_answer(dialog) || closed_by_window;
    switch (action) {
    case CompleteAction::none: break;
    // "Open" does not close the dialog by itself; a later frame does, once the file is reported
    // opened.
    case CompleteAction::open: start_open(app, dialog); break;
    case CompleteAction::open_with:
        launch::spawn_open_with(dialog.dest, dialog.moved_away);
        closes = true;
        break;
    case CompleteAction::open_folder:
        launch::spawn_show_in_folder(dialog.dest, dialog.moved_away);
        closes = true;
        break;
    case CompleteAction::close:
    case CompleteAction::snoozed: closes = true; break;
    }
    // The choices are applied on the closing frame alone, so a ticked box has no effect while the
    // dialog stays open.
    if (closes) apply_completion_choices(app, dialog.choices);
    return closes;
}

bool step_group_dialog(App& app, const GroupCompleteDialog& dialog, GroupAction action, bool closed_by_window) {
    if (action == GroupAction::none && !closed_by_window) return false;
    apply_completion_choices(app, dialog.choices);
    // The window's own close button wins over an action of the same frame: the choices count, the
    // action is dropped.
    if (closed_by_window) return true;
    if (action == GroupAction::open_folder) launch::spawn_show_in_folder(dialog.first_path, false);
    if (action == GroupAction::show_in_list) {
        std::vector<std::uint64_t> ids = dialog.finished;
        ids.insert(ids.end(), dialog.failed.begin(), dialog.failed.end());
        show_group_in_list(app, ids);
    }
    return true;
}

void apply_completion_choices(App& app, const CompletionChoices& choices) {
    // The box can only turn the dialog off; left unticked, it does not turn the setting on.
    if (choices.dont_show) {
        app.settings.show_complete = false;
        app.list_changed = true;
    }
    if (choices.snooze) app.snooze_complete(*choices.snooze);
}

void show_group_in_list(App& app, const std::vector<std::uint64_t>& ids) {
    app.show_window();
    std::vector<std::uint64_t> present;
    for (const std::uint64_t id : ids) {
        // Downloads that left the list since the group ended are passed over, so they can neither
        // count as hidden nor be selected.
        if (app.find_item(id)) present.push_back(id);
    }
    const auto shown = model::view_ids(app.view, app.items, app.queues);
    const bool hidden = std::any_of(present.begin(), present.end(), [&](std::uint64_t id) {
        return std::find(shown.begin(), shown.end(), id) == shown.end();
    });
    // One hidden row is enough to reset the view; when all are shown, the user's view stays as it
    // is.
    if (hidden) app.view = model::View{};
    // The main window scrolls its list to the focused row of the selection.
    selection::select_ids(app.selection, present);
}

void apply_drag_out(App& app, std::uint64_t id, const std::optional<fs::path>& new_place) {
    // The row may have been removed while the drag ran; the result is then dropped.
    model::Item* row = app.find_item(id);
    if (!row) return;
    if (new_place) {
        row->dest = *new_place;
        row->file_name = new_place->filename().string();
        row->moved_away = false;
    } else {
        // The row keeps its old path, since no new one is known; only the flag tells that the file
        // left it.
        row->moved_away = true;
    }
    app.list_changed = true;
    // An open dialog holds its own copy of path and flag, so without this step its buttons would
    // go on using the old place.
    for (CompleteDialog& dialog : app.complete_dialogs) {
        if (dialog.id != id) continue;
        if (new_place) dialog.dest = *new_place;
        dialog.moved_away = row->moved_away;
    }
}

void take_drag_out_results(App& app) {
    for (const auto& [id, new_place] : app.drag_out_results->take_all()) apply_drag_out(app, id, new_place);
}

std::uint64_t turn_off_seconds(std::chrono::nanoseconds remaining) {
    if (remaining <= std::chrono::nanoseconds::zero()) return 0;
    const auto whole = std::chrono::duration_cast<std::chrono::seconds>(remaining);
    // 2.0005 s gives 2 and 2.001 s gives 3, while 0.4 s left still shows 1.
    const bool rest = remaining - whole >= std::chrono::milliseconds(1);
    return static_cast<std::uint64_t>(whole.count()) + (rest ? 1 : 0);
}

void apply_turn_off_answer(std::optional<TurnOffCountdown>& countdown, DialogAnswer answer) {
    if (!countdown || answer == DialogAnswer::open) return;
    if (answer == DialogAnswer::chosen) {
        logging::logger("harvel::app")->info("turn-off: the countdown ended, the computer is turned off");
        launch::turn_off(platform_action(countdown->action), countdown->force_close);
    }
    // Emptied after either answer, so a second call finds no countdown and cannot turn the
    // computer off again.
    countdown.reset();
}

}  // namespace harvel::app
