#include <asio/post.hpp>

#include <algorithm>
#include <iostream>
#include <utility>

#include "app/core/app.h"
#include "app/tasks/pac_fetch.h"
#include "app/torrents/kept_torrent_writes.h"
#include "app/core/row_run.h"
#include "app/core/row_update.h"
#include "app/core/taskbar_share.h"
#include "app/crash/crash_reports.h"
#include "app/dialogs/completion_outcomes.h"
#include "app/help/update_opening.h"
#include "app/hotkey/hotkey_stage.h"
#include "app/queues/event_sounds.h"
#include "app/tray/tray_stage.h"
#include "crash/frame_watch.h"
#include "crash/window_notes.h"
#include "crash/monitor_link.h"
#include "crash/records.h"
#include "engine/async/blocking_pool.h"
#include "engine/state/kept_sidecars.h"
#include "i18n/format_named.h"
#include "i18n/tr.h"
#include "logging/logger.h"
#include "model/notices/notice_list.h"
#include "model/store/kept_file.h"
#include "model/store/list_paths.h"
#include "platform/keychain/keychain.h"

namespace harvel::app {
namespace {

// The list reaches the saver at most this often,
constexpr std::chrono::seconds save_pace{1};
// and at least this often while downloads run (their byte counts).
constexpr std::chrono::seconds running_save_every{30};
constexpr std::chrono::milliseconds running_repaint{250};
constexpr std::chrono::seconds longest_frame_gap{2};
// The crash monitor's record and the torrents' tick.
constexpr std::chrono::seconds periodic_every{2};

std::chrono::milliseconds until(Clock::Instant at, Clock::Instant now) {
    return at <= now ? std::chrono::milliseconds{0} : std::chrono::ceil<std::chrono::milliseconds>(at - now);
}

}  // namespace

void App::run_command() {
    using crash::FrameStage;
    crash::start_frame_part(false);
    crash::set_frame_stage(FrameStage::Commands);
    undo_failed_changes();
    take_arrived_rows();
    // Requests name rows by id, or add rows checked against every row.
    if (!arrival_) drain_requests();
    crash::set_frame_stage(FrameStage::NetworkSettings);
    publish_network_settings();
    // Screen readers listen only to a window.
    crash::set_frame_stage(FrameStage::AdapterWatch);
    watch_adapter();
    if (std::exchange(proxy_script_due_, false)) pacfetch::start(runtime_, settings.proxy_script);
    crash::set_frame_stage(FrameStage::DownloadLimits);
    restart_and_rebuild();
    crash::set_frame_stage(FrameStage::Progress);
    progress_stage();
    extract_stage();
    crash::set_frame_stage(FrameStage::RemoteTorrents);
    take_job_messages();
    start_rows_after_deletion();
    start_rows_with_tools();
    crash::set_frame_stage(FrameStage::DownloadLimits);
    share_speed_limit();
    crash::set_frame_stage(FrameStage::Torrents);
    // The torrents' and feeds' steps compare with every row of the list.
    if (!arrival_) {
        torrent_tick();
        feed_tick();
    }
    if (has_window && !windowless) window_stages();
    periodic_stages();
    // The loop never sleeps longer than this, woken or not.
    ctx->request_repaint_after(longest_frame_gap);
    // With a window the frame goes on into its drawing, which ends it.
    if (!has_window || windowless) crash::check_frame_end();
}

void App::window_stages() {
    // The update check, the clipboard's watch, the tray icon and the
    // taskbar button come with the window; their rules stand in stages/.
    crash::set_frame_stage(crash::FrameStage::UpdateCheck);
    help::update_check_stage(*this, help_windows.own_check);
    crash::set_frame_stage(crash::FrameStage::ClipboardWatch);
    clipboard_watch_stage();
    crash::set_frame_stage(crash::FrameStage::TrayIcon);
    hotkey::hotkey_stage(*this);
    tray::tray_stage(*this);
    crash::set_frame_stage(crash::FrameStage::TaskbarProgress);
    if (const TaskbarShareSink& show = taskbar_share_sink()) {
        std::vector<const model::Item*> transfers;
        running_rows_.each(std::as_const(items), [&transfers](const model::Item& row) {
            if (row_run(row)) transfers.push_back(&row);
        });
        show(downloaded_fraction(transfers));
    }
}

void App::periodic_stages() {
    const auto now = clock->now();
    if (last_periodic_ && now - *last_periodic_ <= periodic_every) return;
    last_periodic_ = now;
    crash::set_frame_stage(crash::FrameStage::CrashRecord);
    report_app_state(items.size(), running_rows_.size(), queues.size(), crash::take_record(), ctx->pixels_per_point());
    // The peer blocklist is kept current for the session's next start.
    crash::set_frame_stage(crash::FrameStage::Torrents);
    torrent_accounting();
    blocklist_keeper_.tick(runtime_, torrents_folder_, settings.torrent_blocklist, now);
}

void App::take_job_messages() {
    finish_torrent_adds();
    take_kept_torrent_writes();
    copy_read_magnets();
    take_type_names(*this);
    auto queued = model::take_notices();
    if (queued.empty()) return;
    // Every one is shown, one after another, in the order raised.
    for (auto& notice : queued) push_notice(std::move(notice.kind), std::move(notice.message));
}

void App::drain_requests() {
    if (!requests_) return;
    auto waiting = requests_->take_all();
    if (waiting.empty()) return;
    in_batch_ = true;
    for (auto& queued : waiting) {
        if (on_request_) {
            on_request_(*this, std::move(queued));
        } else if (!queued.reply || queued.request.is_add()) {
            apply_queued(std::move(queued));
        } else {
            logging::logger("harvel::app")->debug("a request came before anything could carry it out");
        }
    }
    in_batch_ = false;
    index_.reset();
    ctx->request_repaint();
}

const model::AddressIndex* App::batch_index() {
    if (!in_batch_) return nullptr;
    if (!index_) index_ = model::index_addresses(items);
    return &*index_;
}

void App::refresh_rows() {
    completed_this_frame.clear();
    failed_this_frame.clear();
    const auto now = clock->now();
    // Only a running row changes here: the rest of the list is not walked.
    running_rows_.each(items, [&](model::Item& item) {
        const RowRun* run = row_run(item);
        const bool engine_run = run && std::holds_alternative<engine::DownloadHandle>(run->transfer);
        const RowChange change = refresh_item_row(item, now);
        charge_tool_fetch(item);
        if (change.changed) list_changed = true;
        if (!change.ended) return;
        // The engine left a finished row's sidecar for the save that
        // records the end (start_engine_download).
        if (engine_run) engine::end_kept_sidecar(item.dest, item.status == model::Status::Complete);
        if (item.status == model::Status::Complete) {
            item.moved_away = false;
            completed_this_frame.push_back(item.id);
        } else if (item.status == model::Status::Error) {
            failed_this_frame.push_back(item.id);
        }
    });
}

void App::progress_stage() {
    apply_finished_jobs();
    remove_undone_rows();
    take_drag_out_results(*this);
    refresh_rows();
    // However many rows ended in this frame, each sound plays once.
    if (!completed_this_frame.empty()) play_sound_of(settings, sound_complete);
    if (!failed_this_frame.empty()) play_sound_of(settings, sound_failed);
    apply_volume_limit();
    react_to_ended_rows();
    // The queues start their rows in list order, once every row is there.
    if (!arrival_) run_schedules();
    report_ended_rows();
    const auto now = clock->now();
    if (!running_rows_.empty()) {
        ctx->request_repaint_after(running_repaint);
        if (now - last_save_ > running_save_every) list_changed = true;
    }
    // A secret the keychain now holds: the next save stores its reference
    // in place of the protected form, which may be empty.
    if (const std::uint64_t stored = platform::keychain::store()->generation(); stored != keychain_generation_seen_) {
        keychain_generation_seen_ = stored;
        list_changed = true;
    }
    save_list_if_due();
    const auto outcome = list_saver_->take_outcome();
    // Another program changed the file the unchanged rows were to be copied
    // from: that write wrote nothing, and the next, at once, writes every row.
    const bool again = model::store::take_write_again();
    if (again) {
        list_changed = true;
        last_save_ = {};
        ctx->request_repaint_after(std::chrono::milliseconds{1});
    }
    if (outcome.kind == model::store::SaveOutcome::Kind::Failed && !again) {
        list_save_failed(outcome.error);
    } else if (outcome.kind == model::store::SaveOutcome::Kind::Written) {
        list_save_failed(std::nullopt);
    }
}

void App::save_list_if_due() {
    // What waits for the disk (an answer, a row's .torrent) is saved at once.
    if (!unsaved_answers_.empty() || kept_writes_->due()) {
        save_for_answers();
        return;
    }
    // Saved once every row has arrived, unless a save is asked for first.
    if (!list_changed || arrival_) return;
    const auto now = clock->now();
    if (now - last_save_ <= save_pace) {
        ctx->request_repaint_after(until(last_save_ + save_pace, now) + std::chrono::milliseconds{1});
        return;
    }
    auto handed = hand_list_to_saver();
    if (!handed) list_save_failed(handed.error().text);
    list_changed = false;
    last_save_ = now;
}

void App::save_list_now() {
    auto answers = std::exchange(unsaved_answers_, {});
    auto handed = hand_list_to_saver(answers);
    if (!handed) {
        list_save_failed(handed.error().text);
        unsaved_answers_ = std::move(answers);
        answers_not_saved(handed.error().text);
        return;
    }
    list_changed = false;
    last_save_ = clock->now();
}

std::expected<void, i18n::IoError> App::hand_list_to_saver(std::vector<model::store::SaveDone> done) {
    const std::optional<model::Settings> replaced =
        settings_to_store ? std::optional(settings_to_store(settings)) : std::nullopt;
    const model::Settings& stored = replaced ? *replaced : settings;
    const auto path = list_path_ ? list_path_ : model::store::list_path();
    std::vector<model::store::KeptRow> room;
    std::vector<std::uint64_t> ids;
    ids.reserve(items.size());
    for (const model::Item& item : items) ids.push_back(item.id);
    if (auto sidecars = engine::take_recorded_sidecars(); !sidecars.empty()) {
        done.push_back([sidecars = std::move(sidecars)](const model::store::SaveOutcome& outcome) {
            if (outcome.kind == model::store::SaveOutcome::Kind::Failed) {
                engine::give_back_recorded_sidecars(sidecars);
                return;
            }
            for (const auto& sidecar : sidecars) {
                std::error_code ignored;  // one already gone is no fault
                std::filesystem::remove(sidecar, ignored);
            }
        });
    }
    done.push_back([on_disk = list_on_disk_, ids = std::move(ids), changes = list_changed.edits()](
                       const model::store::SaveOutcome& outcome) mutable {
        if (outcome.kind == model::store::SaveOutcome::Kind::Written) on_disk->hold_ids(std::move(ids), changes);
    });
    // The rows' new .torrent files go before the list that names them.
    std::vector<model::store::SaveFirst> first;
    auto kept = kept_writes_->hand_over();
    if (kept) first.push_back(*kept);
    auto handed = model::store::save_to(*list_saver_, path, next_id, items, kept_rows_to_save(room), columns, stored,
                                        queues, std::move(done), std::move(first));
    // A list that cannot be saved: the files are written all the same, off this thread.
    if (!handed && kept) asio::post(engine::blocking_pool(), std::move(*kept));
    return handed;
}

void App::list_save_failed(std::optional<std::string> error) {
    if (!error) {
        last_save_error.reset();
        return;
    }
    if (error == last_save_error) return;
    if (windowless) std::cerr << "harvel: the download list could not be saved: " << *error << '\n';
    push_notice("Harvel", i18n::format_named(i18n::tr("The download list could not be saved: {error}. Changes are "
                                                      "kept while Harvel runs."),
                                             {{"error", *error}}));
    last_save_error = std::move(error);
}

}  // namespace harvel::app
