#include <algorithm>
#include <thread>

#include "app/core/app.h"
#include "app/core/row_run.h"
#include "app/core/row_update.h"
#include "engine/naming/destination.h"
#include "engine/naming/file_name.h"
#include "engine/naming/sanitize.h"
#include "i18n/tr.h"
#include "logging/logger.h"
#include "model/categories/category_folders.h"
#include "model/categories/category_tables.h"
#include "model/rows/request_readings.h"
#include "model/store/kept_file.h"
#include "model/store/list_paths.h"
#include "model/store/unsaved_rows.h"

namespace harvel::app {
namespace {

using namespace std::chrono_literals;

// A desktop that logs out waits only so long for the program.
constexpr auto session_end_grace = 4s;
// What the savers keep of a deadline after the downloads had theirs.
constexpr auto savers_share = 1200ms;
// Without a deadline the stopped downloads get this long to save.
constexpr auto download_patience = 10s;
constexpr auto saving_poll = 10ms;
// Writes of the last list that found the file behind it changed and are made again.
constexpr int list_whole_write_tries = 2;
// The torrent session's ordered stop ends within this.
constexpr std::chrono::milliseconds torrent_stop_patience = 5s;

std::shared_ptr<spdlog::logger> log() { return logging::logger("harvel::app"); }

long long whole_ms(Clock::Instant from, Clock::Instant to) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(to - from).count();
}

// A waiting link: its address read, and the request it came with.
struct WaitingLink {
    engine::Url address;
    ipc::IpcRequest request;
};

}  // namespace

std::expected<void, ListNotSaved> App::on_session_end() {
    log()->info("the session is ending: stopping the downloads and saving the list");
    quitting = true;
    return end_session(clock->now() + session_end_grace);
}

std::expected<void, ListNotSaved> App::end_session(std::optional<Instant> deadline) {
    const Instant start = clock->now();
    // Changes whose save failed are taken back before the last save: their
    // askers hear they were not kept, so the last list must not hold them.
    undo_failed_changes();
    // Adds held for rows still to come are rows of the last list too.
    finish_held_adds();

    std::vector<std::uint64_t> stopped;
    for (auto& item : items) {
        if (RowRun* run = row_run(item)) {
            stop_transfer(*run);
            stopped.push_back(item.id);
        }
    }
    // An extraction under way stops at its next check and clears its
    // staging folder; nothing of the queue outlives the run.
    if (extract_queue.running) extract_queue.running->cancel->store(true);
    // A rename still under way would leave the row on its old path.
    finish_pending_moves(deadline);
    off_window->release_hold();

    // The links still waiting, the open window's first; an add that waits
    // for its answer hears it once the last list holds its row.
    std::vector<WaitingLink> waiting;
    std::vector<ipc::ReplySender> added_replies;
    if (file_info && !file_info->added) waiting.push_back({file_info->address, std::move(file_info->request)});
    file_info.reset();
    for (auto& wait : pending_file_infos) {
        if (!wait.added) waiting.push_back({wait.address, std::move(wait.request)});
    }
    pending_file_infos.clear();
    if (requests_) {
        for (auto& queued : requests_->take_all()) {
            // Any other one waiting for an answer is let go: its asker hears none.
            if (queued.reply && (!queued.request.is_add() || queued.request.from_remote)) continue;
            if (auto address = model::read_request_address(queued.request.url)) {
                waiting.push_back({std::move(*address), std::move(queued.request)});
                if (queued.reply) added_replies.push_back(std::move(*queued.reply));
            }
        }
    }
    for (auto& link : waiting) {
        const bool own_name = link.request.name.has_value();
        const std::string name = engine::sanitize_file_name(
            own_name ? *link.request.name
                     : engine::choose_file_name(link.address.text(), {.content_type = link.request.mime,
                                                                      .title = link.request.video_title}));
        const model::Category category = model::category_for_file_name(name);
        const auto folder = model::category_folder(category, downloads_folder, settings.category_dirs);
        auto dest = engine::free_destination(folder, name);
        const std::uint64_t id = add_item(std::move(link.address), std::move(dest), category, {}, std::nullopt,
                                          std::nullopt, std::move(link.request), "from the browser");
        if (!own_name) items.back().name_from_url = true;
        queues.front().items.push_back(id);
    }
    for (auto& reply : added_replies) answer_once_saved(std::move(reply), "ok");
    // Every sender still held by the automation endpoint fails from here on.
    requests_.reset();

    const Instant downloads_until = deadline ? (*deadline - savers_share) : start + download_patience;
    const std::size_t saving = wait_for_stopped(stopped, downloads_until);
    if (!stopped.empty()) {
        const auto ms = whole_ms(start, clock->now());
        if (saving > 0) {
            log()->warn("{} download(s) stopped, {} still saving after {} ms: those resume from their last save",
                        stopped.size(), saving, ms);
        } else {
            log()->info("{} download(s) stopped, each saved where it was ({} ms)", stopped.size(), ms);
        }
    }
    // The torrent session saves its torrents' state and its DHT nodes.
    stop_torrents(deadline ? std::clamp(std::chrono::ceil<std::chrono::milliseconds>(*deadline - savers_share - clock->now()), 0ms,
                                        torrent_stop_patience)
                           : torrent_stop_patience);
    // Rows of adds taken back while they were running go once they stopped.
    remove_undone_rows();
    auto saved = save_last_list(deadline, start);
    wait_for_rss_saver(deadline);
    // The askers of changes the last save did not hold hear it now.
    undo_failed_changes();
    return saved;
}

std::size_t App::wait_for_stopped(const std::vector<std::uint64_t>& stopped, Instant until) {
    for (;;) {
        std::size_t saving = 0;
        const auto now = clock->now();
        for (auto& item : items) {
            if (!item.job || std::find(stopped.begin(), stopped.end(), item.id) == stopped.end()) continue;
            refresh_item_row(item, now);
            if (item.job) ++saving;
        }
        if (saving == 0 || clock->now() >= until) return saving;
        std::this_thread::sleep_for(saving_poll);
    }
}

std::expected<void, ListNotSaved> App::save_last_list(std::optional<Instant> deadline, Instant start) {
    std::optional<std::chrono::steady_clock::time_point> until;
    if (deadline) until = std::chrono::steady_clock::now() + (*deadline - clock->now());
    // A write that found the rows it copies changed in the file behind its
    // back wrote nothing; the one after it writes every row.
    for (int tries = 0;; ++tries) {
        auto answers = std::exchange(unsaved_answers_, {});
        auto handed = hand_list_to_saver(answers);
        if (!handed) {
            log()->warn("the list wasn't saved: {}", handed.error().text);
            unsaved_answers_ = std::move(answers);
            answers_not_saved(handed.error().text);
            return std::unexpected(keep_unsaved_rows(handed.error().text));
        }
        list_changed = false;
        last_save_ = clock->now();
        // A write already running holds an older list; the last one is written
        // after it, so the outcome taken after both is the last list's.
        if (!list_saver_->wait_idle(until)) {
            log()->warn("the list wasn't written in time (the disk held it)");
            return std::unexpected(ListNotSaved{i18n::tr("it was not written in time (the disk held it)"), std::nullopt,
                                                {}, ListNotSaved::OnDisk::RowsMissing});
        }
        auto outcome = list_saver_->take_outcome();
        if (model::store::take_write_again() && tries < list_whole_write_tries) continue;
        if (outcome.kind == model::store::SaveOutcome::Kind::Failed) {
            log()->warn("the list wasn't saved: {}", outcome.error);
            return std::unexpected(keep_unsaved_rows(outcome.error));
        } else if (deadline) {
            log()->info("the list is saved ({} ms)", whole_ms(start, clock->now()));
        }
        return {};
    }
}

ListNotSaved App::keep_unsaved_rows(std::string error) {
    ListNotSaved failed{std::move(error), std::nullopt, {}, ListNotSaved::OnDisk::RowsMissing};
    const auto path = list_path_ ? list_path_ : model::store::list_path();
    if (!path) return failed;
    const auto missing = list_on_disk_->missing(items);
    std::error_code absent;
    const bool list_there = std::filesystem::exists(*path, absent);
    if (missing.empty() && list_there) {
        failed.on_disk = list_on_disk_->current(list_changed.edits()) ? ListNotSaved::OnDisk::Current
                                                                       : ListNotSaved::OnDisk::EveryRow;
    }
    // Nothing to bring back later from a list on disk that is current.
    if (failed.on_disk == ListNotSaved::OnDisk::Current) return failed;
    std::vector<model::store::KeptRow> room;
    auto written = model::store::write_unsaved_rows(*path, next_id, items, kept_rows_to_save(room));
    if (written) {
        log()->warn("the rows that could not be saved are in {}", written->string());
        failed.unsaved_rows = std::move(*written);
    } else {
        log()->warn("the rows that could not be saved could not be written either: {}", written.error().text);
        for (const model::Item* item : missing) {
            failed.lost_rows.push_back(item->file_name + " (" + item->url.without_password().text() + ")");
        }
    }
    return failed;
}

}  // namespace harvel::app
