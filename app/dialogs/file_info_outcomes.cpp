/*
 * Carries the one open "Download File Info" window from a waiting address to a row in the App's
 * list. file_info_frame prepares the window's state: it takes the next address, builds the dialog
 * and may start the transfer early. apply_file_info_answer then turns the user's answer into a
 * start, a queued row, a move or a drop. Both share `app.file_info`, whose `kept_id` is a row made
 * before the window and `started_id` the row the window acts on. Moves and drops pass through
 * `app.restart_after_stop`, where an entry stays until its row has no job.
 */
#include "app/dialogs/file_info_outcomes.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <vector>

#include "app/core/app.h"
#include "app/dialogs/add_url_outcomes.h"
#include "app/launch/spawn.h"
#include "engine/state/sidecar_paths.h"
#include "model/categories/absolute_folder.h"
#include "model/settings/merge.h"
#include "model/store/address_passwords.h"

namespace harvel::app {
namespace {

namespace fs = std::filesystem;

// Uses the error_code form because this also runs on a background thread: a failed delete doesn't
// throw, and the remaining paths are still tried.
void remove_quietly(const std::vector<fs::path>& paths) {
    for (const auto& path : paths) {
        std::error_code ignored;  // a file already gone is no failure
        fs::remove(path, ignored);
    }
}

// `dest` itself is listed only for a completed download; for an unfinished one, a file standing at
// that path is left alone.
std::vector<fs::path> leftovers(const fs::path& dest, bool complete) {
    std::vector<fs::path> paths{engine::state_path(dest), engine::part_path(dest)};
    if (complete) paths.push_back(dest);
    return paths;
}

std::optional<model::RowLogin> row_login(const std::optional<engine::Login>& login) {
    if (!login) return std::nullopt;
    return model::RowLogin{login->user, login->password};
}

// The download made from the window's values, stopped.
std::uint64_t add_from_dialog(App& app, FileInfoDialog& dialog, FileInfoWait& wait) {
    // Only the presence of a field counts, not its text. set_address clears all three when the
    // site changes, so a browser's link edited to another host is added as "with Add URL".
    const bool from_browser = dialog.request.referer || dialog.request.page_url || dialog.request.origin;
    const std::uint64_t id = app.add_item(dialog.url, model::absolute_folder(dialog.save_as), dialog.category,
                                          dialog.description, dialog.probe_result.size, row_login(dialog.login),
                                          dialog.request, from_browser ? "from the browser" : "with Add URL");
    model::Item* item = app.find_item(id);
    item->number_at_start = true;
    item->direct = dialog.direct;
    wait.added = true;
    return id;
}

// The server's open answer goes to the download's first start.
void hand_answer(App& app, FileInfoDialog& dialog, std::uint64_t id) {
    // Must run before start_download for the same id. The reset below matters because a moved-from
    // optional still counts as set: a second call would otherwise store an emptied answer.
    if (!dialog.probe_info || !dialog.probe_info->continuation) return;
    app.prefetched_answers.insert_or_assign(id, std::move(*dialog.probe_info->continuation));
    dialog.probe_info->continuation.reset();
}

// Stopped first; its files go once its transfer has ended.
void drop_started(App& app, std::uint64_t id) {
    const model::Item* item = app.find_item(id);
    if (!item) return;
    // Path and status are copied now, since the row may be gone when the entry is handled. The
    // last two values mean: no restart, remove the row.
    app.restart_after_stop.push_back({id, item->dest, item->status == model::Status::Complete, false, true});
    if (item->job) app.stop_download(id);
    restart_stopped_downloads(app);
}

// The row made when the add came, now at the window's destination, for its
// early start.
std::uint64_t take_kept_row(App& app, const FileInfoDialog& dialog, std::uint64_t id) {
    model::Item* item = app.find_item(id);
    // A row that is running or already has bytes keeps its destination, because its partial data
    // belongs to that path.
    if (!item || item->job || item->downloaded != 0) return id;
    const fs::path wanted = model::absolute_folder(dialog.save_as);
    item->dest = wanted;
    item->file_name = wanted.filename().string();
    item->category = dialog.category;
    item->number_at_start = true;
    item->direct = dialog.direct;
    app.list_changed = true;
    return id;
}

void remember_folder(App& app, const FileInfoDialog& dialog) {
    if (!dialog.remember_folder) return;
    const fs::path typed(dialog.save_as);
    // A bare "a.zip" has no parent, so no folder is remembered; "/data/a.zip" gives "/data".
    if (!typed.has_parent_path()) return;
    if (model::remember_category_folder(app.settings, dialog.category, typed.parent_path(), app.downloads_folder)) {
        app.list_changed = true;
    }
}

// Outcome 0 or 1 for a download the window had already started.
void confirm_started(App& app, FileInfoDialog& dialog, std::uint64_t id, FileInfoAnswer answer) {
    model::Item* item = app.find_item(id);
    if (!item) return;
    item->category = dialog.category;
    item->description = dialog.description;
    const auto replace = dialog.replace_path_if_current();
    if (replace) item->replace_file = *replace;
    select_only(app.selection, id);
    const fs::path wanted = model::absolute_folder(dialog.save_as);
    // A confirmed replacement takes the moving path below even when the destination is unchanged,
    // so the transfer starts over with `replace_file` set.
    if (item->dest == wanted && !replace) {
        if (answer == FileInfoAnswer::later) {
            app.stop_download(id);
            open_queue_pick(app, {id}, app.settings.queue_panel_later);
        } else if (item->status == model::Status::Complete) {
            if (app.settings.show_complete) app.open_complete_dialog(id);
        } else if (!item->job) {
            app.start_download(id, app.settings.show_progress);
        } else if (app.settings.show_progress && !app.find_progress_window(id)) {
            // file_info_frame passed false where other starts pass `show_progress`, so a transfer
            // already running gets its window here.
            app.open_progress_window(id);
        }
        return;
    }
    // Moved: its leftovers at the old place go once it has stopped.
    app.restart_after_stop.push_back(
        {id, item->dest, item->status == model::Status::Complete, answer == FileInfoAnswer::start, false});
    // The entry above already holds the old path and status, which the lines below overwrite. The
    // row is looked up again after the stop instead of reusing the earlier pointer.
    if (item->job) app.stop_download(id);
    item = app.find_item(id);
    // Set before restart_stopped_downloads runs, which compares `dest` with the entry's old path
    // to decide how the leftovers are deleted.
    item->dest = wanted;
    item->file_name = wanted.filename().string();
    item->downloaded = 0;
    item->status = model::Status::Stopped;
    item->number_at_start = true;
    app.list_changed = true;
    if (answer == FileInfoAnswer::later) open_queue_pick(app, {id}, app.settings.queue_panel_later);
    restart_stopped_downloads(app);
}

// The host lists arrive after the window opens, and accounts come and go:
// a going-direct dialog only shows the new line, one going through a
// service asks the server again.
void follow_service_label(App& app, FileInfoDialog& dialog) {
    auto label = accounts::debrid_service_label(app.premium_view(), dialog.url);
    // Runs with each file_info_frame, so an equal label must end here. A restarted probe stores
    // the new label itself, which keeps the next frame from restarting it again.
    if (label == dialog.service_label) return;
    if (dialog.direct) {
        dialog.service_label = std::move(label);
    } else {
        restart_file_info_probe(app, dialog);
    }
}

}  // namespace

void restart_file_info_probe(App& app, FileInfoDialog& dialog) {
    auto options = app.download_options(dialog.url, dialog.login, dialog.request, dialog.direct).first;
    dialog.premium_account = options.link_resolver;
    dialog.service_label = accounts::debrid_service_label(app.premium_view(), dialog.url);
    if (dialog.request_names_file()) {
        dialog.answer_without_probe();
        return;
    }
    dialog.restart_probe(app.runtime(), options);
}

FileInfoDialog* file_info_frame(App& app) {
    // The next address is taken only when none is open; resetting the dialog makes the block below
    // build one for it.
    if (!app.file_info && !app.pending_file_infos.empty()) {
        app.file_info = std::move(app.pending_file_infos.front());
        app.pending_file_infos.pop_front();
        app.file_info_dialog.reset();
    }
    if (!app.file_info) return nullptr;
    FileInfoWait& wait = *app.file_info;
    if (!app.file_info_dialog) {
        auto headers = app.download_options(wait.address, wait.login, wait.request, true).second;
        app.file_info_dialog = FileInfoDialog::create(wait.address, wait.login, wait.request, std::move(headers),
                                                      app.settings, app.downloads_folder, app.window_wake());
        restart_file_info_probe(app, *app.file_info_dialog);
    }
    FileInfoDialog& dialog = *app.file_info_dialog;
    // Taken before the label is compared: a changed label can restart the probe, which puts the
    // state back to pending and holds off the early start below.
    dialog.take_probe_answer();
    follow_service_label(app, dialog);
    // An edited address dropped the early download: a new one starts once
    // the new address has been answered.
    if (app.settings.start_immediately && !wait.started_id &&
        dialog.probe_result.state != ProbeResult::State::pending && !dialog.address_invalid &&
        dialog.destination_ready() == 1) {
        // Only a pending probe blocks, so a failed one still leads to a start. destination_ready
        // is tested last because it may begin a disk check; 0 (no folder) and 2 (not known) both
        // wait for a later frame.
        const std::uint64_t id = wait.kept_id ? take_kept_row(app, dialog, *wait.kept_id)
                                              : add_from_dialog(app, dialog, wait);
        // Keeps later frames from starting it again, until an edited address resets the id.
        wait.started_id = id;
        hand_answer(app, dialog, id);
        app.start_download(id, false);
    }
    dialog.waiting = app.pending_file_infos.size();
    return &dialog;
}

void apply_file_info_answer(App& app, FileInfoAnswer answer) {
    if (!app.file_info || !app.file_info_dialog) return;
    FileInfoWait& wait = *app.file_info;
    FileInfoDialog& dialog = *app.file_info_dialog;
    // An early download of an address since edited goes at once. The row's
    // address holds the window's login too.
    if (wait.started_id) {
        // Checked for `open` too, so an edit takes effect while the window stays up. A changed
        // login or `direct` is enough to drop the row.
        const model::Item* item = app.find_item(*wait.started_id);
        if (item && (item->url != model::store::address_with_login(dialog.url, row_login(dialog.login)) ||
                     item->direct != dialog.direct)) {
            drop_started(app, *wait.started_id);
            wait.started_id.reset();
        }
    }
    if (answer == FileInfoAnswer::open) return;
    // Comes after the `open` return, since claiming the kept row earlier would make
    // file_info_frame skip its early start. From here cancel drops that row, while start and later
    // reuse it instead of adding a second one.
    if (!wait.started_id && wait.kept_id && app.find_item(*wait.kept_id)) wait.started_id = wait.kept_id;
    if (answer == FileInfoAnswer::cancel) {
        if (dialog.cancel_waiting) drop_waiting_file_infos(app);
        if (wait.started_id) drop_started(app, *wait.started_id);
        // `wait` and `dialog` refer into these two, so they must not be used past this point.
        app.file_info.reset();
        app.file_info_dialog.reset();
        app.offer_after_file_info();
        return;
    }
    const fs::path folder = model::absolute_folder(dialog.save_as).parent_path();
    model::remember_in_history(app.settings.folder_history, folder.string());
    // The test is needed because resize would pad a shorter list with empty entries.
    if (app.settings.folder_history.size() > model::history_length) {
        app.settings.folder_history.resize(model::history_length);
    }
    app.list_changed = true;
    remember_folder(app, dialog);
    if (wait.started_id) {
        confirm_started(app, dialog, *wait.started_id, answer);
    } else {
        const std::uint64_t id = add_from_dialog(app, dialog, wait);
        model::Item* item = app.find_item(id);
        // True when neither the user nor an answer settled the name: Start pressed while the probe
        // is pending gives true, an answered probe false.
        item->name_from_url = !dialog.name_edited && dialog.probe_result.state != ProbeResult::State::answered;
        if (auto replace = dialog.replace_path_if_current()) item->replace_file = *replace;
        select_only(app.selection, id);
        if (answer == FileInfoAnswer::start) {
            hand_answer(app, dialog, id);
            app.start_download(id, app.settings.show_progress);
        } else {
            open_queue_pick(app, {id}, app.settings.queue_panel_later);
        }
    }
    app.file_info.reset();
    app.file_info_dialog.reset();
    app.offer_after_file_info();
}

void drop_waiting_file_infos(App& app) {
    for (const FileInfoWait& waiting : app.pending_file_infos) {
        if (waiting.kept_id) drop_started(app, *waiting.kept_id);
    }
    app.pending_file_infos.clear();
}

void restart_stopped_downloads(App& app) {
    std::vector<RestartAfterStop> kept;
    for (RestartAfterStop& entry : app.restart_after_stop) {
        const model::Item* item = app.find_item(entry.id);
        if (item && item->job) {
            // The transfer may still write its files, so the entry waits for a later call. Handled
            // entries vanish when `kept` replaces the list.
            kept.push_back(std::move(entry));
            continue;
        }
        // Built even when the row is gone, so its files still go. The threads capture this list by
        // copy because `entry` doesn't outlive the call.
        const auto paths = leftovers(entry.old_dest, entry.complete);
        if (entry.remove) {
            if (item) app.remove_downloads_now({entry.id}, false);
            // Off the window thread: nothing waits for these.
            launch::spawn_named("leftovers", [paths] { remove_quietly(paths); });
        } else if (item && item->dest != entry.old_dest) {
            // The new start writes elsewhere, so deleting may run beside it: "/a/x.zip" goes while
            // "/b/x.zip" is written.
            launch::spawn_named("leftovers", [paths] { remove_quietly(paths); });
            if (entry.start) app.start_download(entry.id, app.settings.show_progress);
        } else {
            // The same place: gone before the new start writes there.
            remove_quietly(paths);
            // With the row gone this branch only deletes files.
            if (item && entry.start) app.start_download(entry.id, app.settings.show_progress);
        }
    }
    app.restart_after_stop = std::move(kept);
}

}  // namespace harvel::app
