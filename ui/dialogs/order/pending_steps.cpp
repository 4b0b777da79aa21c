/*
 * Draws the dialogs whose state sits on the App and feeds their answers back to it, without
 * keeping anything here between frames. apply_pending walks a constant table of function pointers.
 * A typical row function returns at once when its field on the App is empty, draws a window from
 * that field otherwise, and hands the resulting step to an app function. Such a step is still
 * open, done with a value, or closed, and the three are kept apart because an open window has to
 * be drawn again next frame. Lists of windows are taken off the App before they are drawn, so that
 * windows opened meanwhile are not lost. Rows also pass work on to later rows of the same frame,
 * so their order matters.
 */
#include "ui/dialogs/order/pending_steps.h"

#include <algorithm>
#include <iterator>

#include "app/core/app.h"
#include "app/dialogs/add_url_outcomes.h"
#include "app/dialogs/completion_outcomes.h"
#include "app/dialogs/speed_settings.h"
#include "app/dialogs/batch_clipboard_answer.h"
#include "app/dialogs/category_outcomes.h"
#include "app/dialogs/delete_confirmation.h"
#include "app/dialogs/dialog_outcomes.h"
#include "app/dialogs/property_outcomes.h"
#include "app/dialogs/queue_deletion.h"
#include "app/dialogs/unsaved_rows_answer.h"
#include "app/dialogs/file_info_outcomes.h"
#include "app/dialogs/find_dialog.h"
#include "app/crash/install_kind.h"
#include "app/help/update_opening.h"
#include "ui/dialogs/add_url/add_url_dialog.h"
#include "ui/dialogs/archive/archive_windows.h"
#include "ui/dialogs/categories/category_windows.h"
#include "ui/dialogs/checksum/checksum_window.h"
#include "ui/dialogs/cnl_site/cnl_site_window.h"
#include "ui/dialogs/duplicate/duplicate_window.h"
#include "ui/dialogs/existing_files/existing_files_window.h"
#include "ui/dialogs/file_info/file_info_window.h"
#include "ui/dialogs/complete/complete_window.h"
#include "ui/dialogs/complete/drag_out_start.h"
#include "ui/dialogs/confirm_delete/confirm_delete_window.h"
#include "ui/dialogs/complete/group_done_window.h"
#include "ui/dialogs/find/find_window.h"
#include "ui/dialogs/help/about_window.h"
#include "ui/dialogs/help/shortcuts_window.h"
#include "ui/dialogs/help/tell_friend_window.h"
#include "ui/dialogs/help/update_window.h"
#include "ui/dialogs/later/queue_pick_window.h"
#include "ui/dialogs/notice/notice_dialogs.h"
#include "ui/dialogs/properties/properties_window.h"
#include "ui/dialogs/speed_settings/speed_settings_window.h"
#include "ui/dialogs/torrents/add_trackers_window.h"
#include "ui/dialogs/torrents/torrent_settings_window.h"
#include "ui/dialogs/turn_off/turn_off_window.h"
#include "ui/extension/extension_window.h"
#include "ui/media/gallery/gallery_window.h"
#include "ui/media/helpers/helpers_windows.h"
#include "ui/media/video/video_window.h"
#include "ui/memory/state/ui_id.h"

namespace harvel::ui::dialogs {
namespace {

// For windows that give back no value, only how they stand: done becomes chosen, the other two
// keep their names. Callers pass the result on in each frame the window is drawn, so the app
// functions also receive open while nothing has been decided.
app::DialogAnswer answer_of(const DialogStep<>& step) {
    switch (kind_of(step)) {
        case StepKind::open: return app::DialogAnswer::open;
        case StepKind::done: return app::DialogAnswer::chosen;
        case StepKind::closed: return app::DialogAnswer::closed;
    }
    // Reached only by a kind outside the three cases; it counts as undecided rather than as an
    // answer.
    return app::DialogAnswer::open;
}

// Position in the table is what sets the order of the calls; the step number is used just to match
// the hand-ins. Rows 34, 35 and 45 have no function because apply_pending runs their hand-ins
// instead, while row 30 does nothing at all. The array length is fixed at 48, so a row added here
// needs pending_step_count raised with it, and a row left out would leave an empty one with step 0
// at the end.
constexpr std::array<PendingRow, pending_step_count> rows{{
    {1, "first-run video tools question", &media::first_start_helpers},
    {2, "helpers", &media::show_helpers_windows},
    {3, "existing-files", &show_existing_files},
    {4, "browser-extension banner, once per run", &extension::ask_extension_offer},
    {5, "extension-banner, safari-steps", &extension::show_extension_setup},
    {6, "about", &show_about},
    {7, "updates", &show_updates},
    {8, "shortcuts", &show_shortcuts},
    {9, "tell-a-friend", &show_tell_friend},
    {10, "duplicate, pending_duplicates", &show_duplicate},
    {11, "queue-pick", &show_queue_pick},
    {12, "link grabber look-ups", &grabber_lookups},
    {13, "grabber", &show_grabber},
    {14, "cnl-site", &show_cnl_site},
    {15, "needs-7zip", &show_needs_7zip},
    {16, "archive-password", &show_archive_password},
    {17, "category-edit", &show_category_editor},
    {18, "delete-category", &show_delete_category},
    {19, "confirm-Redownload", &show_redownload_question},
    {20, "confirm-Delete queue", &show_delete_queue_question},
    {21, "add-url", &show_add_url},
    {22, "confirm-delete", &show_confirm_delete},
    {23, "limit-notice", &show_limit_notice},
    {24, "turn-off", &show_turn_off},
    {25, "property_results", &take_property_results},
    {26, "torrent files requests", &take_torrent_files_requests},
    {27, "checksum_results", &show_checksum_windows},
    {28, "find", &show_find},
    {29, "notice", &show_message},
    {30, "torrent association, keeping torrents shared", nullptr},
    {31, "torrent-settings", &show_torrent_settings},
    {32, "rss", &show_rss},
    {33, "add-trackers", &show_add_trackers},
    {34, "torrent-files-", nullptr},
    {35, "add-torrent, waiting torrents", nullptr},
    {36, "gallery-page", &media::show_gallery},
    {37, "video-page", &media::show_video_page},
    {38, "clipboard batch answer", &take_clipboard_batch},
    {39, "batch", &show_batch},
    {40, "options", &show_options},
    {41, "scheduler", &show_scheduler},
    {42, "speed-settings", &show_speed_settings},
    {43, "file-info, pending_file_infos", &show_file_info},
    {44, "restart_after_stop", &restart_after_stop},
    {45, "progress_windows", nullptr},
    {46, "complete_dialogs", &show_complete_dialogs},
    {47, "group_complete_dialogs", &show_group_done_dialogs},
    {48, "confirm-Unsaved rows", &show_unsaved_rows_question},
}};

}  // namespace

const std::array<PendingRow, pending_step_count>& pending_rows() { return rows; }

// Dialogs opened by a row reach the screen in this frame only if their own row comes later. The
// file information window at row 43 can ask for a category editor, for example, but that is row
// 17, so the editor is first drawn one frame later.
void apply_pending(app::App& app, DialogOwner& owner, const PendingHandIns& hand_ins) {
    for (const PendingRow& row : rows) {
        if (row.run) row.run(app, owner);
        // The hand-ins are found by step number, not by index, so the constants in the header must
        // change together with the numbers in the table. A hand-in left null is skipped, which
        // makes the default argument valid.
        if (row.step == progress_windows_step && hand_ins.progress_windows) hand_ins.progress_windows(app, owner);
        if (row.step == torrent_files_step && hand_ins.torrent_files) hand_ins.torrent_files(app, owner);
        if (row.step == add_torrent_step && hand_ins.add_torrent) hand_ins.add_torrent(app, owner);
    }
}

// The notice is read from the App before its answer is applied, and the answer is passed on even
// while the window is still open.
void show_limit_notice(app::App& app, DialogOwner& owner) {
    if (!app.limit_notice) return;
    app::apply_limit_notice_answer(app, answer_of(limit_notice_window(owner, limit_lines_of(*app.limit_notice))));
}

void show_duplicate(app::App& app, DialogOwner& owner) {
    // Runs before the test below, so a question it brings up is drawn in this same frame.
    app::next_duplicate_question(app);
    if (!app.duplicate_question) return;
    auto step = duplicate_window(owner, *app.duplicate_question);
    // The chosen number goes on as it is, while closing the window is reported as nullopt. An open
    // window calls neither branch, since nullopt would already count as an answer.
    if (auto* done = std::get_if<Done<std::uint64_t>>(&step)) {
        app::apply_duplicate_choice(app, done->value);
    } else if (kind_of(step) == StepKind::closed) {
        app::apply_duplicate_choice(app, std::nullopt);
    }
}

void show_queue_pick(app::App& app, DialogOwner& owner) {
    if (!app.queue_pick) return;
    // The same three ways as for duplicates: a queue choice, nullopt for a closed window, and no
    // call while it is open.
    auto step = queue_pick_window(owner, *app.queue_pick);
    if (auto* done = std::get_if<Done<app::QueueChoice>>(&step)) {
        app::apply_queue_pick(app, done->value);
    } else if (kind_of(step) == StepKind::closed) {
        app::apply_queue_pick(app, std::nullopt);
    }
}

void show_category_editor(app::App& app, DialogOwner& owner) {
    if (!app.category_editor) return;
    // The category names are gathered anew in each frame the editor is open, so the window sees
    // the present list.
    const std::vector<std::string> labels = model::category_names();
    auto step = category_editor_window(owner, *app.category_editor, labels);
    if (kind_of(step) == StepKind::open) return;
    // The editor goes away for done and closed alike. The accepted category lives in step, not in
    // the editor, so it can still be read below.
    app.category_editor.reset();
    if (auto* done = std::get_if<Done<model::AcceptedCategory>>(&step)) {
        // The edit has to be applied first, because it yields the key that the file information
        // window is then given.
        const model::Category key = model::apply_category_edit(app.settings, done->value, app.downloads_folder);
        // The "+" of the file information window gets its new category.
        if (app.category_editor_for_file_info && app.file_info_dialog) app.file_info_dialog->set_category(key);
        app.list_changed = true;
    }
    // Cleared after a cancelled edit too. Left set, it would make the next editor, opened from
    // elsewhere, change the category in the file information window.
    app.category_editor_for_file_info = false;
}

void show_delete_category(app::App& app, DialogOwner& owner) {
    if (!app.delete_category_question) return;
    auto step = delete_category_window(owner, *app.delete_category_question);
    if (kind_of(step) == StepKind::open) return;
    // Copied before the reset, which destroys the question that holds it.
    const model::Category key = app.delete_category_question->category;
    app.delete_category_question.reset();
    // The bool in Done is the user's choice within the question and is passed on either way; it
    // does not say whether to delete. A closed window deletes nothing.
    if (auto* done = std::get_if<Done<bool>>(&step)) app::delete_category_now(app, key, done->value);
}

void show_file_info(app::App& app, DialogOwner& owner) {
    // A closed window opens the next waiting one in the same frame.
    for (int round = 0; round < 2; ++round) {
        app::FileInfoDialog* dialog = app::file_info_frame(app);
        if (!dialog) return;
        const FileInfoStep step = file_info_window(owner, *dialog);
        // The probe is restarted before the answer is applied, while the dialog is sure to be
        // there still.
        if (step.new_address || step.service_toggled) app::restart_file_info_probe(app, *dialog);
        // The exchange stands first in the condition, so the request is cleared even when a
        // category editor is already open. That click is then dropped instead of opening a second
        // editor later.
        if (std::exchange(dialog->new_category_requested, false) && !app.category_editor) {
            app.category_editor = model::CategoryEditor{};
            app.category_editor_for_file_info = true;
        }
        // The window gives its answer as a plain value and the cast relies on both sides using the
        // same numbering. The dialog pointer is not used after this call, since the answer may
        // have ended the dialog.
        app::apply_file_info_answer(app, static_cast<app::FileInfoAnswer>(step.answer));
        // Still set means the window stays open, so there is no next one to draw yet.
        if (app.file_info) return;
        // The next frame takes the closed window off the screen.
        app.ctx->request_repaint();
    }
}

// Draws no window; it is a row so that the restarts happen at a fixed point of the frame, after
// the dialogs of rows 1 to 43.
void restart_after_stop(app::App& app, DialogOwner&) { app::restart_stopped_downloads(app); }

void grabber_lookups(app::App& app, DialogOwner&) { app.grabber_lookups(); }

// Each open "File Properties" window, in opening order; a row that went
// takes its window with it. OK hands the change set to the results map,
// applied below in the same frame.
void take_property_results(app::App& app, DialogOwner& owner) {
    // Collects the windows that stay open. The list on the App is emptied first, as drawing may
    // add to it, and growing a vector while looping over it would invalidate the loop.
    std::vector<app::PropertiesState> kept;
    for (app::PropertiesState& state : std::exchange(app.properties_dialogs, {})) {
        // The state keeps an id and not a pointer, so the row is looked up afresh in each frame
        // and a deleted one is noticed here.
        const model::Item* row = app.find_item(state.id);
        if (!row) continue;
        // A request to raise a window that is already open. The id is taken off the list even when
        // there is no native window to raise, so one request never brings the window up twice.
        const auto front = std::find(app.properties_to_front.begin(), app.properties_to_front.end(), state.id);
        if (front != app.properties_to_front.end()) {
            if (DialogWindow* native = owner.host.native(memory::root_id(properties_id(state.id)))) {
                native->show();
                native->focus();
            }
            app.properties_to_front.erase(front);
        }
        // Worked out again in each frame, before drawing, because the window shows its service
        // check box only when a name is set here.
        state.service = app::accounts::debrid_service_name(app.premium_view(), row->url);
        PropertiesStep step = properties_window(owner, state, *row);
        // Row 26 comes right after this one and takes these ids in the same frame.
        if (step.files_requested) app.torrent_files_asked.push_back(state.id);
        // A done window hands over its changes and is not kept. A closed one matches neither
        // branch, so its edits are dropped with its state.
        if (auto* done = std::get_if<Done<app::PropertyChanges>>(&step.step)) {
            app.property_results->put(state.id, std::move(done->value));
        } else if (kind_of(step.step) == StepKind::open) {
            kept.push_back(std::move(state));
        }
    }
    // Windows opened during the loop go behind the kept ones. With A, B and C open, B closed and D
    // opened meanwhile, kept is A, C and the result A, C, D.
    std::move(app.properties_dialogs.begin(), app.properties_dialogs.end(), std::back_inserter(kept));
    app.properties_dialogs = std::move(kept);
    // Whatever is left names no open window, and must not raise one opened later.
    app.properties_to_front.clear();
    // Runs even with no window open, as there is no early return above.
    app::apply_property_results(app);
}

void show_redownload_question(app::App& app, DialogOwner& owner) {
    if (!app.redownload_question) return;
    const ConfirmQuestion question{app.redownload_question->text, "Redownload"};
    app::apply_redownload_answer(app, answer_of(confirm_window(owner, question)));
}

// Shares confirm_window with the redownload and delete queue questions, but takes its title from
// the question itself, where those two use a fixed one.
void show_unsaved_rows_question(app::App& app, DialogOwner& owner) {
    if (!app.unsaved_rows_question) return;
    const ConfirmQuestion question{app.unsaved_rows_question->text, app.unsaved_rows_question->title};
    app::apply_unsaved_rows_answer(app, answer_of(confirm_window(owner, question)));
}

void show_delete_queue_question(app::App& app, DialogOwner& owner) {
    if (!app.delete_queue_question) return;
    const ConfirmQuestion question{app.delete_queue_question->text, "Delete queue"};
    app::apply_delete_queue_answer(app, answer_of(confirm_window(owner, question)));
}

void show_confirm_delete(app::App& app, DialogOwner& owner) {
    if (!app.delete_confirmation) return;
    auto step = confirm_delete_window(owner, *app.delete_confirmation);
    if (auto* done = std::get_if<Done<app::DeleteChoice>>(&step)) {
        // The choice made in the window goes along with the confirmation; closing the window below
        // sends nullopt instead, and an open one sends nothing.
        app::apply_delete_answer(app, done->value);
    } else if (kind_of(step) == StepKind::closed) {
        app::apply_delete_answer(app, std::nullopt);
    }
}

void show_find(app::App& app, DialogOwner& owner) {
    if (!app.find_dialog) return;
    // Read only while the dialog exists, so a request made without one stays set until it does.
    // Once read it is cleared, whether or not a native window was found.
    if (std::exchange(app.find_to_front, false)) {
        if (DialogWindow* native = owner.host.native(memory::root_id("find"))) {
            native->show();
            native->focus();
        }
    }
    auto step = find_window(owner, *app.find_dialog);
    if (auto* done = std::get_if<Done<app::find::FindRequest>>(&step)) {
        app::apply_find_answer(app, done->value);
    } else if (kind_of(step) == StepKind::closed) {
        app::apply_find_answer(app, std::nullopt);
    }
}

void show_add_url(app::App& app, DialogOwner& owner) {
    if (!app.add_url) return;
    auto step = add_url_window(owner, *app.add_url, app.settings);
    if (auto* done = std::get_if<Done<app::AcceptedAddress>>(&step)) {
        // The address is moved out of the step, which is why step is not const here.
        app::accept_address(app, std::move(done->value));
    } else if (kind_of(step) == StepKind::closed) {
        app::close_add_url(app);
    }
}
// The open flag is the whole state of this window, and only closing it clears the flag.
void show_about(app::App& app, DialogOwner& owner) {
    if (!app.help_windows.about_open) return;
    if (kind_of(help::about_window(owner)) == StepKind::closed) app.help_windows.about_open = false;
}
void show_updates(app::App& app, DialogOwner& owner) {
    if (!app.help_windows.updates) return;
    // Dropping the window lets its check's slot go: a late answer is never shown.
    const bool before = app.settings.update_check;
    const std::uint8_t kind = app::install_kind();
    // Built anew for each frame. Its functions hold app by reference and do their work when the
    // window calls them, not here.
    const help::UpdateHost host{.window = *app.help_windows.updates,
                                .check_at_start = app.settings.update_check,
                                .start_check = [&app] { return app::help::start_check(app); },
                                .package_manager = app::help::updated_by_package_manager(kind),
                                .install_kind = kind,
                                .start_update =
                                    [&app](const app::help::AvailableUpdate& release, std::string asset) {
                                        return app::help::start_update(app, release, std::move(asset));
                                    }};
    const DialogStep<help::QuitForUpdate> step = help::update_window(owner, host);
    if (app.settings.update_check != before) app.list_changed = true;
    if (kind_of(step) == StepKind::done) {
        // The window is dropped before quitting, and the return is needed: the code below reads
        // through app.help_windows.updates, which is now empty.
        app.help_windows.updates.reset();
        app.quit();
        return;
    }
    // While the update installs, the window's closing button closes nothing.
    const bool installing = app::help::task_phase(*app.help_windows.updates) == app::help::TaskPhase::installing;
    if (kind_of(step) == StepKind::closed && !installing) app.help_windows.updates.reset();
}
void show_tell_friend(app::App& app, DialogOwner& owner) {
    if (!app.help_windows.tell_friend_open) return;
    const DialogStep<> step = help::tell_friend_window(owner, app.help_windows, app.window_wake());
    if (kind_of(step) == StepKind::closed) app.help_windows.tell_friend_open = false;
}
void show_shortcuts(app::App& app, DialogOwner& owner) {
    if (!app.shortcuts_open) return;
    app::apply_shortcuts_answer(app, answer_of(shortcuts_window(owner)));
}

void show_existing_files(app::App& app, DialogOwner& owner) {
    app::ExistingFilesSlot& slot = app.existing_files;
    if (!slot.question) return;
    const std::uint8_t answer = existing_files_window(owner, *slot.question);
    // Zero stands for no answer yet. Any other value ends the question and is left in the slot,
    // where the answer stays after the window has gone.
    if (answer == 0) return;
    slot.question.reset();
    slot.answer = answer;
}

void take_torrent_files_requests(app::App& app, DialogOwner&) {
    // Ids added while these are being opened land in a fresh list and wait for the next frame.
    for (const std::uint64_t id : std::exchange(app.torrent_files_asked, {})) app.open_torrent_files(id);
}

void take_clipboard_batch(app::App& app, DialogOwner&) { app::take_batch_clipboard_answer(app); }

void show_message(app::App& app, DialogOwner& owner) {
    if (!app.message) return;
    // Refers into app.message, so it is used only before the answer is applied. A message without
    // an action gives the window an empty caption.
    const auto& action = app.message->action;
    const DialogStep<> step = notice_window(owner, "notice", app.message->title,
                                            app.message->text.value_or(std::string()),
                                            action ? std::string_view(action->caption) : std::string_view());
    app::apply_notice_answer(app, answer_of(step));
}

void show_turn_off(app::App& app, DialogOwner& owner) {
    if (!app.turn_off_countdown) return;
    // Asked for again in each frame of the countdown, so that it keeps moving when there is no
    // input to cause a repaint.
    app.ctx->request_repaint_after(turn_off_repaint);
    app::apply_turn_off_answer(app.turn_off_countdown,
                               answer_of(turn_off_window(owner, *app.turn_off_countdown, app.clock->now())));
}

void show_speed_settings(app::App& app, DialogOwner& owner) {
    if (!app.speed_settings) return;
    const auto step = speed_settings_window(owner, *app.speed_settings);
    if (const auto* done = std::get_if<Done<app::SpeedSettings>>(&step)) {
        // The new values go on only when the window is done; closing it takes the other path and
        // passes none of them.
        app::apply_speed_settings(app, done->value);
    } else if (kind_of(step) == StepKind::closed) {
        app::close_speed_settings(app);
    }
}

void show_torrent_settings(app::App& app, DialogOwner& owner) {
    // These two calls stand before the test for an open window, so they run in each frame even
    // when the settings are not shown. Moved below it, they would wait until someone opened the
    // window.
    app::take_other_holders(app);
    app::take_port_in_use(app);
    if (!app.torrent_windows.settings) return;
    const auto step = torrent_settings_window(owner, *app.torrent_windows.settings);
    if (const auto* done = std::get_if<Done<app::TorrentSettingsResult>>(&step)) {
        app::apply_torrent_settings(app, done->value);
    } else if (kind_of(step) == StepKind::closed) {
        app::close_torrent_settings(app);
    }
}

void show_add_trackers(app::App& app, DialogOwner& owner) {
    if (!app.torrent_windows.trackers) return;
    auto step = add_trackers_window(owner, *app.torrent_windows.trackers);
    // The list is moved on to the app, and closing the window leaves the trackers unapplied.
    if (auto* done = std::get_if<Done<TrackerList>>(&step)) {
        app::apply_add_trackers(app, std::move(done->value));
    } else if (kind_of(step) == StepKind::closed) {
        app::close_add_trackers(app);
    }
}

// Each dialog drawn in opening order; those that stay go back in that
// order, before any opened while they were drawn.
void show_complete_dialogs(app::App& app, DialogOwner& owner) {
    if (app.complete_dialogs.empty()) return;
    std::vector<app::CompleteDialog> open = std::exchange(app.complete_dialogs, {});
    std::vector<app::CompleteDialog> kept;
    for (app::CompleteDialog& dialog : open) {
        const CompleteFrame frame = complete_window(owner, dialog, app.clock->now());
        // The flag is cleared as it is read, so one request starts one drag. This comes before the
        // next line because that may move the dialog away.
        if (std::exchange(dialog.drag_out_asked, false)) begin_drag_out(app, owner, dialog);
        // A true result means the dialog is finished and it is let go; false keeps it for the next
        // frame.
        if (!app::step_complete_dialog(app, dialog, frame.action, frame.closed_by_window)) kept.push_back(std::move(dialog));
    }
    std::move(app.complete_dialogs.begin(), app.complete_dialogs.end(), std::back_inserter(kept));
    app.complete_dialogs = std::move(kept);
}

void show_group_done_dialogs(app::App& app, DialogOwner& owner) {
    if (app.group_complete_dialogs.empty()) return;
    // Taken out and put back as for the single downloads: the survivors keep their order, and
    // dialogs added during the loop follow them.
    std::vector<app::GroupCompleteDialog> open = std::exchange(app.group_complete_dialogs, {});
    std::vector<app::GroupCompleteDialog> kept;
    for (app::GroupCompleteDialog& dialog : open) {
        const GroupDoneFrame frame = group_done_window(owner, dialog);
        if (!app::step_group_dialog(app, dialog, frame.action, frame.closed_by_window)) kept.push_back(std::move(dialog));
    }
    std::move(app.group_complete_dialogs.begin(), app.group_complete_dialogs.end(), std::back_inserter(kept));
    app.group_complete_dialogs = std::move(kept);
}

}  // namespace harvel::ui::dialogs
