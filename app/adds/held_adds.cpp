/*
 * Shows, hides and minimizes the window, and keeps the additions that need the user's answer. The
 * duplicate question and the file info window each have one open slot with a line of waiting ones
 * behind it. A held addition comes back through `apply_pending_add`, which puts itself off while
 * the list is still arriving and otherwise sends it on by its kind.
 */
#include <algorithm>
#include <system_error>
#include <vector>

#include "app/core/app.h"
#include "i18n/tr.h"
#include "logging/logger.h"
#include "app/queues/completion_records.h"
#include "engine/state/sidecar_paths.h"
#include "model/rows/duplicate_check.h"

namespace harvel::app {

void App::show_window() {
    hidden = false;
    hide_deadline.reset();
    ctx->show_window();
    ctx->request_repaint();
}

// Sets a deadline two seconds ahead, which `show_window` clears again if the window comes back.
void App::hide_to_tray() {
    ctx->send_viewport_command(viewport::Visible{false});
    hidden = true;
    hide_deadline = clock->now() + std::chrono::seconds(2);
    ctx->request_repaint();
}

bool App::tray_shown() const { return tray.icon && tray.icon->shown(); }

void App::close_asked() {
    auto log = logging::logger("harvel::app");
    // `quitting` is tested first, so that a close during an exit is not turned into hiding the
    // window.
    if (!quitting && tray.icon && settings.close_to_tray) {
        // An icon can exist without being shown. Hiding the window then would leave the user
        // nothing to click, so it goes to the taskbar instead.
        if (!tray_shown()) {
            log->info("close: no visible tray icon; minimizing to the taskbar");
            // The first time, a user would take the window gone for the
            // program gone: a notice says otherwise, and the window goes
            // down once it is read.
            if (!close_notice_shown) {
                close_notice_shown = true;
                minimize_after_notice = true;
                push_notice(i18n::tr("Harvel keeps running"),
                            i18n::tr("Closing the window leaves Harvel running, with its downloads: its window waits "
                                     "in the taskbar. To quit Harvel, choose Tasks \u2192 Exit."));
                return;
            }
            ctx->send_viewport_command(viewport::Minimized{true});
        } else {
            log->info("close: hidden to the notification area (tray icon: {})", tray.icon->state_text());
            hide_to_tray();
        }
        return;
    }
    log->info("close: quitting");
    quit();
}

void App::bring_forward() {
    // A window hidden in the tray stays there: a new addition raises only one that is open behind
    // others or minimized.
    if (hidden || ctx->window_has_focus()) return;
    show_window();
}

void App::open_download(std::uint64_t id) {
    const model::Item* item = find_item(id);
    if (!item) return;
    if (item->status != model::Status::Complete) {
        if (!windowless) open_progress_window(id);
        // A row that already has a job is running, so only its progress window is opened.
        if (!item->job) start_download(id, !windowless);
    } else if (!windowless) {
        complete_dialogs.push_back(complete_dialog_of(*item));
    }
}

void App::open_file_info(engine::Url address, std::optional<engine::Login> login, ipc::IpcRequest request,
                         std::optional<std::uint64_t> kept_id) {
    FileInfoWait wait{std::move(address), std::move(login), std::move(request)};
    // A kept id means that the row is in the list already, so the window must not make a second
    // one.
    wait.added = kept_id.has_value();
    wait.kept_id = kept_id;
    if (file_info) {
        pending_file_infos.push_back(std::move(wait));
    } else {
        file_info = std::move(wait);
    }
}

bool App::file_info_open_for(std::uint64_t id) const {
    // An empty optional never equals an id, so a wait without a row matches nothing.
    return file_info && (file_info->started_id == id || file_info->kept_id == id);
}

void App::ask_duplicate(std::uint64_t existing, PendingAdd held) {
    const model::Item* item = find_item(existing);
    // The name is copied now, so the question can still show it if the old row goes while the user
    // thinks; a row already gone gives an empty name.
    DuplicateQuestion question{std::move(held), existing, item ? item->file_name : std::string{}};
    if (duplicate_question) {
        pending_duplicates.push_back(std::move(question));
    } else {
        duplicate_question = std::move(question);
    }
}

// Runs the addition at once when no list is arriving. The function type is move-only because a
// held addition may own its request through a `unique_ptr`, which can't be copied.
void App::add_after_arrival(std::move_only_function<void(App&)> add) {
    if (arrival_) {
        adds_after_arrival_.push_back(std::move(add));
        return;
    }
    add(*this);
}

void App::apply_pending_add(PendingAdd held) {
    // The duplicate check needs every row: the add waits for the list.
    if (arrival_) {
        add_after_arrival([held = std::move(held)](App& app) mutable { app.apply_pending_add(std::move(held)); });
        return;
    }
    if (auto* request = std::get_if<std::unique_ptr<ipc::IpcRequest>>(&held)) {
        // Goes through the whole request road again, including its duplicate check. A refusal is
        // dropped here, as a held request carries no reply to send it to.
        apply_request(std::move(**request));
        return;
    }
    if (auto* video = std::get_if<HeldVideo>(&held)) {
        add_video_download(std::move(*video->request), video->from_outside);
        return;
    }
    auto& link = std::get<HeldLink>(held);
    const auto verdict = model::check_duplicate(items, link.address, settings.duplicate_action, skip_duplicate_check, batch_index());
    using Step = model::DuplicateVerdict::Step;
    if (verdict.step == Step::Ask) {
        // `link` refers into `held`, so `held` may be moved only on a branch that no longer uses
        // `link`.
        ask_duplicate(verdict.duplicate.value_or(0), std::move(held));
    } else if (verdict.step == Step::OpenExisting) {
        open_download(verdict.duplicate.value_or(0));
    } else {
        // The old row goes before the new address is offered, with its leftovers too if the
        // verdict says so.
        if (verdict.removal) discard_download(verdict.removal->row, verdict.removal->with_files);
        open_file_info(std::move(link.address), std::move(link.login), {});
    }
}

void App::discard_download(std::uint64_t id, bool with_leftovers) {
    const model::Item* item = find_item(id);
    // A row with a job is left alone, files included.
    if (!item || item->job) return;
    // The files are named from the row while it still exists; `remove_downloads_now` takes it out
    // of the list, after which `item` must not be read.
    delete_download_files({item->dest, item->file_name, item->status == model::Status::Complete,
                           with_leftovers ? leftover_files(id, false) : LeftoverSearch{}});
    remove_downloads_now({id}, false);
}

}  // namespace harvel::app
