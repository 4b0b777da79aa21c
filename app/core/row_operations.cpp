/*
 * Acts on the listed rows and what hangs on them: notices, stops, queues and removal. A removal
 * enters at `remove_downloads`, which filters the ids and may end in a confirmation;
 * `remove_downloads_now` then mends the selection around `remove_download`, which takes out one
 * row. Deleting files and forgetting transfers is not done on the spot but handed to
 * `after_list_saved` as steps. A row with a job is refused, so a download has to be stopped before
 * it can be removed.
 */
#include <algorithm>
#include <system_error>
#include <utility>

#include "app/core/app.h"
#include "app/accounts/transfer_control.h"
#include "app/core/row_run.h"
#include "app/queues/event_sounds.h"
#include "app/torrents/torrent_control.h"
#include "engine/state/sidecar_paths.h"
#include "i18n/bidi.h"
#include "i18n/format_named.h"
#include "i18n/tr.h"
#include "logging/logger.h"
#include "model/rows/view_rows.h"

namespace harvel::app {

// The pointer leads into `items` itself, so it must not be kept across anything that adds or
// removes rows. Null means no such row.
model::Item* App::find_item(std::uint64_t id) {
    auto found = std::find_if(items.begin(), items.end(), [id](const model::Item& item) { return item.id == id; });
    return found == items.end() ? nullptr : &*found;
}

// A row still waiting for its tools counts as running although it has no job yet.
bool App::is_running(std::uint64_t id) {
    const model::Item* item = find_item(id);
    return item && (item->job || waits_for_tools(id));
}

// One notice is shown at a time and the others queue behind it. In a windowless run the text is
// logged and replaces `message` at once, without its action and topic.
void App::push_notice(std::string title, std::optional<std::string> text, std::optional<NoticeAction> action,
                      std::string topic) {
    if (windowless) {
        logging::logger("harvel::app")->warn("{}: {}", title, text.value_or(""));
        message = Notice{std::move(title), std::move(text)};
        return;
    }
    Notice notice{std::move(title), std::move(text), std::move(action), std::move(topic)};
    // Of one topic only the newest notice survives: queued ones are dropped, and one on show is
    // replaced in place. Notices without a topic are never merged.
    if (!notice.topic.empty()) {
        std::erase_if(later_notices, [&](const Notice& queued) { return queued.topic == notice.topic; });
        if (message && message->topic == notice.topic) {
            message = std::move(notice);
            ctx->request_repaint();
            return;
        }
    }
    if (message) later_notices.push_back(std::move(notice));
    else message = std::move(notice);
}

void App::next_notice() {
    message.reset();
    if (later_notices.empty()) {
        // The exchange clears the request as it is read, so the window is minimized once, and only
        // after the last notice has gone.
        if (std::exchange(minimize_after_notice, false)) ctx->send_viewport_command(viewport::Minimized{true});
        return;
    }
    message = std::move(later_notices.front());
    later_notices.pop_front();
    ctx->request_repaint();
}

// Starts the rows without a job and keeps waiting for those that have one. With 1 idle, 2 busy and
// 3 removed, 1 is started and only 2 stays in `waiting`.
void App::start_stopped_of(std::vector<std::uint64_t>& waiting) {
    std::vector<std::uint64_t> started;
    for (std::uint64_t id : waiting) {
        const model::Item* row = find_item(id);
        if (row && !row->job) started.push_back(id);
    }
    for (std::uint64_t id : started) start_download(id, false);
    std::erase_if(waiting, [&](std::uint64_t id) {
        return !find_item(id) || std::find(started.begin(), started.end(), id) != started.end();
    });
}

void App::stop_download(std::uint64_t id) {
    // A start still waiting for its tools is dropped.
    std::erase_if(tool_starts_, [id](const ToolStart& start) { return start.id == id; });
    model::Item* item = find_item(id);
    if (!item) return;
    if (RowRun* run = row_run(*item)) stop_transfer(*run);
}

void App::start_queue(std::size_t index) {
    model::Queue& queue = queues.at(index);
    // Asked before the flag is set, so starting a queue that already runs makes no sound.
    if (!queue.running) play_sound_of(settings, sound_queue_started);
    queue.running = true;
    // Starting the queue overrides earlier stops by hand; with the marks left,
    // `start_next_in_queues` would skip those members.
    for (std::uint64_t id : queue.items) stopped_by_hand.erase(id);
    run_schedules();
}

void App::stop_queue(std::size_t index) {
    model::Queue& queue = queues.at(index);
    if (queue.running) play_sound_of(settings, sound_queue_stopped);
    // Cleared before the members are stopped, so the places they free are not filled again from
    // this queue.
    queue.running = false;
    const std::vector<std::uint64_t> members = queue.items;
    for (std::uint64_t id : members) stop_download(id);
}

std::vector<std::function<void()>> App::removal_steps(const model::Item& item, bool with_files) {
    std::vector<std::function<void()>> steps;
    // The service's copy of the unlocked link.
    if (settings.debrid_on && !item.direct && !item.video && !item.torrent && !item.gallery && !item.remote) {
        // The step owns copies of all it needs, since the row will have left the list when it
        // runs.
        steps.push_back([runtime = runtime_, registry = premium_links.registry, link = item.url] {
            accounts::debrid_transfer_control(runtime, registry, link);
        });
    }
    if (item.torrent) {
        if (TorrentControl* control = torrent_control()) {
            steps.push_back(control->forgetting({.key = item.torrent->hash, .delete_files = with_files,
                                                 .folder = item.torrent->folder, .destination = item.dest}));
        }
    } else if (with_files && !item.gallery) {  // a gallery's files stay on the disk
        // The leftover search has to be prepared while the row is still listed, because
        // `leftover_files` finds it by id; the search itself is made later from its copies.
        steps.push_back(deletion_of({item.dest, item.file_name, item.status == model::Status::Complete,
                                     leftover_files(item.id, false)}));
    }
    return steps;
}

void App::remove_download(std::uint64_t id, bool with_files) {
    const auto found = std::ranges::find_if(items, [id](const model::Item& row) { return row.id == id; });
    if (found == items.end() || found->job) return;
    extractq::forget_items(extract_queue, std::span(&id, 1));
    // Built before the erase below, which ends the life of `found`.
    auto steps = removal_steps(*found, with_files);
    if (!steps.empty()) {
        // They wait for the list without the row; a save that fails brings
        // back a row the list on disk holds, as it was, with all it would
        // have taken (one never saved, an add taken back, stays gone).
        ChangeMark undo;
        undo.automation_api = settings.automation_api;
        if (list_on_disk_->missing(std::span(&*found, 1)).empty()) {
            // The position lets the row return to its old place, and the queues are copied while
            // they still name it.
            undo.removed.emplace_back(static_cast<std::size_t>(found - items.begin()), *found);
            undo.queues = queues;
        }
        after_list_saved(std::move(steps), std::move(undo));
        // The row coming back is told, however many failed saves were told
        // before it.
        last_save_error.reset();
    }
    items.erase(found);
    index_.reset();
    for (auto& queue : queues) std::erase(queue.items, id);
    selection::unselect(selection, id);
    // Its windows go with it.
    std::erase_if(progress_windows, [id](const progress::ProgressWindow& window) { return window.id == id; });
    std::erase_if(complete_dialogs, [id](const CompleteDialog& dialog) { return dialog.id == id; });
    list_changed = true;
}

void App::remove_downloads_now(const std::vector<std::uint64_t>& ids, bool with_files) {
    // The view's order is taken before and after the removal, so the new selection can be placed
    // by where the removed rows stood.
    const std::vector<std::uint64_t> before = model::view_ids(view, items, queues);
    for (std::uint64_t id : ids) remove_download(id, with_files);
    const std::vector<std::uint64_t> now = model::view_ids(view, items, queues);
    selection::reselect_after_removal(selection, before, now);
}

void App::remove_downloads(const std::vector<std::uint64_t>& ids, bool with_files) {
    std::vector<std::uint64_t> kept;
    for (const std::uint64_t id : ids) {
        const model::Item* row = find_item(id);
        // Rows with a job, unknown ids and repeats fall out: 4, 4, 7 with 7 busy leaves only 4.
        if (row && !row->job && std::find(kept.begin(), kept.end(), id) == kept.end()) kept.push_back(id);
    }
    if (kept.empty()) return;
    // Worked out before the confirmation branch, so the setting counts with and without a
    // question.
    const bool files = with_files || settings.delete_files_too;
    if (!settings.confirm_delete) {
        remove_downloads_now(kept, files);
        return;
    }
    const model::Item& first = *find_item(kept.front());
    const bool incomplete = kept.size() == 1 && first.status != model::Status::Complete;
    std::size_t on_disk = 0;
    bool known = true;
    for (const std::uint64_t id : kept) {
        const std::size_t taken = files_deleted_with(*find_item(id));
        // One row with a count of 0 makes the total unknown: 3, 0 and 2 are passed on as 0, not 5.
        known = known && taken > 0;
        on_disk += taken;
    }
    delete_confirmation = DeleteConfirmation{.ids = kept,
                                             .name = first.file_name,
                                             .incomplete = incomplete,
                                             .delete_files = files,
                                             .dont_show_again = false,
                                             .remember_files_choice = !with_files,
                                             .files = known ? on_disk : 0,
                                             .folder = kept.size() == 1 && lands_in_a_folder(first)};
}

void App::delete_completed() {
    std::vector<std::uint64_t> finished;
    for (const auto& row : items) {
        if (row.status == model::Status::Complete) finished.push_back(row.id);
    }
    // Goes through the common path, so the confirmation applies, and files are still deleted if
    // `delete_files_too` is set.
    remove_downloads(finished, false);
}

}  // namespace harvel::app
