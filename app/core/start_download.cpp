#include <algorithm>
#include <filesystem>
#include <system_error>

#include "app/core/app.h"
#include "app/progress/limiter_fields.h"
#include "app/core/download_options.h"
#include "app/core/row_run.h"
#include "app/core/start_over.h"
#include "app/errors/error_sentences.h"
#include "engine/download_start.h"
#include "engine/state/kept_sidecars.h"
#include "engine/state/sidecar_paths.h"
#include "engine/transfer/part_file.h"
#include "i18n/tr.h"
#include "model/display_texts.h"
#include "model/network/proxy_choices.h"

namespace harvel::app {
namespace {

constexpr std::uint64_t bytes_per_kb = 1024;

bool path_exists(const std::filesystem::path& path) {
    std::error_code error;
    return std::filesystem::symlink_status(path, error).type() != std::filesystem::file_type::not_found && !error;
}

engine::Destination destination_of(const model::Item& item) {
    const auto folder = item.dest.parent_path();
    if (item.name_from_url && !folder.empty()) return {engine::Destination::Folder{folder}};
    if (item.number_at_start) return {engine::Destination::ExactFile{item.dest}};
    return {engine::Destination::NamedFile{item.dest}};
}

// A name settled at the add replaces the file it lands on only when the
// user chose to replace exactly that file.
bool replaces_existing(const model::Item& item) {
    return item.number_at_start && item.replace_file == item.dest;
}

// Written in one stream, it kept no sidecar: its part file can only be
// started again from byte 0. So can one whose server was found to send no
// parts: its sidecar names bytes no request can continue from.
bool cannot_resume(const model::Item& item) {
    if (item.number_at_start) return false;
    if (path_exists(engine::state_path(item.dest))) return item.resumable == false;
    return item.downloaded > 0 && path_exists(engine::part_path(item.dest));
}

// A part file with no sidecar beside a row that has recorded no bytes: its
// own, left by a run stopped before its first save (a crash). Nothing in it
// can be resumed; left there, it would send the row to a numbered name.
// One that another download holds (locked) is not the row's.
void remove_leftover_part(const model::Item& item) {
    if (item.number_at_start || item.downloaded != 0 || path_exists(engine::state_path(item.dest))) return;
    const auto part = engine::part_path(item.dest);
    if (!path_exists(part)) return;
    if (!engine::PartFile::open(part, engine::PartFile::Open::Existing, engine::PartFile::Lock::Exclusive)) return;
    std::error_code ignored;  // left as it was when it cannot go
    std::filesystem::remove(part, ignored);
}

}  // namespace

void App::start_over(model::Item& item) {
    for (const auto& path : {engine::state_path(item.dest), engine::part_path(item.dest)}) {
        std::error_code ignored;  // a file already gone is no failure; others leave it be
        std::filesystem::remove(path, ignored);
    }
    reset_to_start(item);
}

void App::reset_to_start(model::Item& item) {
    item.downloaded = 0;
    item.status = model::Status::Stopped;
    item.error.reset();
    item.log_line(i18n::tr("Downloading again from the start"));
    // The engine replaces the finished file instead of making a numbered copy.
    item.number_at_start = true;
    item.replace_file = item.dest;
    list_changed = true;
}

void App::fail_start(model::Item& item, std::string error) {
    item.status = model::Status::Error;
    item.error = std::move(error);
    item.last_try = model::log_timestamp_now();
    list_changed = true;
    note_failure(item.id);
}

void App::start_download(std::uint64_t id, bool want_window) {
    stopped_by_hand.erase(id);
    // Started by hand it is the user's; a queue's start marks it after.
    started_by_queue.erase(id);
    model::Item* item = find_item(id);
    if (!item || item->job || start_after_deletion_.contains(id)) return;
    if (item->status == model::Status::Complete && !item->gallery) return;
    if (settings.limits_on && limit_reached) {
        // The queue runner asks again every frame: one line says it.
        if (std::find(waiting_for_limit.begin(), waiting_for_limit.end(), id) == waiting_for_limit.end()) {
            waiting_for_limit.push_back(id);
            item->status = model::Status::Queued;
            item->log_line(i18n::tr("Waiting: the download limit is reached (Scheduler)"));
            list_changed = true;
        }
        return;
    }
    if (item->video) {
        start_video_row(*item, want_window);
    } else if (item->gallery) {
        start_gallery_row(*item, want_window);
    } else if (item->torrent) {
        start_torrent_download(*item, want_window);
    } else if (item->remote) {
        start_service_download(*item, want_window);
    } else if (cannot_resume(*item) && item->downloaded > 0 && has_window && !windowless && !starting_for_queue_) {
        // The user asked to resume what can only start again: asked first
        // when that throws bytes away.
        ask_start_over(*this, id);
    } else {
        if (cannot_resume(*item)) start_over(*item);
        remove_leftover_part(*item);
        item->torrent_fetch.reset();  // a .torrent's address started by hand is the file it names
        start_engine_download(*item, want_window);
    }
}

std::optional<std::uint64_t> App::limit_in_box(std::uint64_t id) {
    const progress::ProgressWindow* window = find_progress_window(id);
    if (!window || !window->limiter_loaded || !window->use_limiter) return std::nullopt;
    const std::uint64_t bytes = progress::limit_bytes(window->limit_text);
    return bytes == 0 ? std::nullopt : std::optional(bytes);
}

void App::start_engine_download(model::Item& item, bool want_window) {
    if (auto notice = model::browser_proxy_login_notice(settings, *item.origin)) {
        fail_start(item, std::move(*notice));
        return;
    }
    std::optional<engine::Login> login;
    if (item.own_login) login = engine::Login{item.own_login->user, item.own_login->password};
    auto [options, headers] = download_options(item.url, login, *item.origin, item.direct);
    options.public_peers_only |= item.public_peers_only;
    std::optional<engine::PrefetchedAnswer> answer;
    if (auto taken = prefetched_answers.extract(item.id)) answer = std::move(taken.mapped());
    // The limit in the progress window's box is the one a run gets, also
    // when it was typed while the download was stopped.
    const std::optional<std::uint64_t> boxed = limit_in_box(item.id);
    if (boxed) {
        options.speed_limit = boxed;
    } else if (item.own_limit) {
        options.speed_limit = item.own_limit;
    } else if (settings.speed_limit_on) {
        options.speed_limit = std::max<std::uint64_t>(settings.speed_limit_kb, 1) * bytes_per_kb;
    }
    options.checksum = item.checksum;
    options.replace_existing = replaces_existing(item);
    // The login that signs in reaches a resume too: the sidecar keeps none,
    // and keeps the address without its password.
    std::optional<engine::Login> resume_login = login_for(settings, item.url, login);
    if (!resume_login) resume_login = address_login(item.url);
    if (!item.number_at_start) separate_destination(item.id);
    // Removed once the list that calls the row Complete is saved (refresh_rows).
    engine::keep_sidecar_at_finish(item.dest);
    const auto sidecar = engine::state_path(item.dest);
    std::string started = i18n::tr("Started");
    engine::DownloadHandle handle;
    if (!item.number_at_start && path_exists(sidecar)) {
        auto resumed = engine::Download::resume(runtime_, sidecar, headers, options, resume_login);
        if (!resumed) {
            fail_start(item, errors::download_error_text(resumed.error()));
            return;
        }
        handle = std::move(*resumed);
        started = i18n::tr("Resumed");
    } else {
        std::error_code error;
        const auto folder = item.dest.parent_path();
        if (item.number_at_start || folder.empty() || std::filesystem::is_directory(folder, error)) item.downloaded = 0;
        if (item.downloaded != 0) started = i18n::tr("Resumed");
        engine::DownloadRequest request{item.url, destination_of(item), headers};
        handle = engine::Download::start_with_answer(runtime_, std::move(request), std::move(options),
                                                     std::move(answer));
    }
    run_started(item, std::move(handle), started, boxed, want_window);
}

void App::run_started(model::Item& item, Transfer transfer, std::string started, std::optional<std::uint64_t> boxed,
                      bool want_window) {
    item.log_line(std::move(started));
    attach_run(item, std::move(transfer), clock->now());
    running_rows_.add(item.id);
    if (boxed) row_run(item)->own_limit = boxed;
    item.status = model::Status::Downloading;
    item.error.reset();
    item.last_try = model::log_timestamp_now();
    list_changed = true;
    if (want_window && settings.show_progress && !windowless) add_progress_window(item.id);
}

}  // namespace harvel::app
