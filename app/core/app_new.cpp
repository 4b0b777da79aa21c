#include "app/core/app.h"
#include "app/arrival/list_arrival.h"
#include "app/remote/remote_link.h"

#include <algorithm>

#include "app/core/downloads_folder.h"
#include "app/launch/own_folders.h"
#include "app/core/origin_mark.h"
#include "app/desktop/desktop_start.h"
#include "app/extension/setup.h"
#include "app/helpers/finished_sidecars.h"
#include "app/helpers/stray_sidecars.h"
#include "app/tasks/capped_fetch.h"
#include "app/launch/spawn.h"
#include "app/torrents/fetch_again.h"
#include "app/torrents/kept_torrent_writes.h"
#include "app/torrents/torrent_control.h"
#include "engine/state/address_text.h"
#include "engine/state/sidecar_paths.h"
#include "model/categories/category_folders.h"
#include "app/made/process_values.h"
#include "engine/web/host_table.h"
#include "ipc/data_dir.h"
#include "i18n/leftover_temps.h"
#include "i18n/ui_locale.h"
#include "logging/logger.h"
#include "model/categories/category_tables.h"
#include "model/feeds/feed_file.h"
#include "model/feeds/feed_writer.h"
#include "model/records/layout.h"
#include "model/settings/interface_steps.h"
#include "model/settings/torrent_handler.h"
#include "platform/default_browser.h"
#include "platform/regional.h"

namespace harvel::app {
namespace {

// How long an App that goes waits for the list's last write.
constexpr std::chrono::seconds list_write_patience{10};

bool category_exists(const model::Category& category) {
    const auto keys = model::category_keys();
    return std::find(keys.begin(), keys.end(), category) != keys.end();
}

// A saved view that no longer points at anything opens All.
model::View checked_view(const std::optional<model::View>& saved, std::size_t queue_count) {
    if (!saved) return {};
    switch (saved->kind) {
    case model::ViewKind::All:
        return *saved;
    case model::ViewKind::Cat:
        return saved->category && category_exists(*saved->category) ? *saved : model::View{};
    case model::ViewKind::Unfinished:
    case model::ViewKind::Finished:
        return !saved->category || category_exists(*saved->category) ? *saved : model::View{};
    case model::ViewKind::Queue:
        return saved->queue < queue_count ? *saved : model::View{};
    }
    return {};
}

void fix_queues(std::vector<model::Queue>& queues) {
    if (queues.size() < 2) queues = model::builtin_queues();
    for (auto& queue : queues) queue.running = queue.schedule.start_on_startup;
}

}  // namespace

App::App(AppLinks links)
    : has_window(links.has_window),
      clock(std::move(links.clock)),
      ctx(std::move(links.ctx)),
      click_n_load(links.wake),
      runtime_(std::move(links.runtime)),
      requests_(std::move(links.requests)),
      on_request_(std::move(links.on_request)),
      wake_(std::move(links.wake)),
      list_path_(std::move(links.list_path)),
      list_saver_(std::move(links.list_saver)),
      rss_path_(links.rss_path ? std::move(links.rss_path) : model::rss::rss_path()),
      rss_saver_(std::move(links.rss_saver)),
      torrents_folder_(links.torrents_folder ? std::move(links.torrents_folder) : torrents_folder()),
      kept_writes_(KeptTorrentWrites::make(torrents_folder_, wake_)),
      remote_requests_(std::move(links.remote_requests)) {}

// What waits on a list write is told on the saver's thread and may reach
// the runtime and the services the App was given; they go after the App,
// so the App goes only once that write has ended.
App::~App() {
    if (list_saver_ && !list_saver_->wait_idle(std::chrono::steady_clock::now() + list_write_patience)) {
        logging::logger("harvel::app")->warn("the App goes while the list's last write still runs");
    }
}

std::unique_ptr<App> App::create(AppLinks links, model::store::LoadedList list, StartMode start_mode) {
    std::unique_ptr<App> app(new App(std::move(links)));
    app->settings = std::move(list.settings);
    if (app->settings.limiter_on_startup) app->settings.speed_limit_on = true;
    // A language the interface lacks becomes none: the system's own.
    if (app->settings.language) app->settings.language = i18n::supported_ui_language(*app->settings.language);
    i18n::set_ui_language(app->settings.language);
    platform::regional::set(app->settings.regional);
    set_mark_downloads(app->settings.mark_downloads);
    model::set_custom_categories(app->settings.custom_categories);
    model::set_builtin_edits(app->settings.builtin_categories);
    if (start_mode == StartMode::Minimized && app->has_window) {
        logging::logger("harvel::app")->info("started with the session: minimized (a window can't be hidden here)");
        if (app->ctx) app->ctx->send_viewport_command(viewport::Minimized{true});
    }

    app->queues = std::move(list.queues);
    fix_queues(app->queues);
    app->items = std::move(list.rows);
    arrival::settle_categories(app->items);
    app->kept_rows = std::move(list.kept_rows);
    app->next_id = list.next_id;
    app->list_on_disk_->hold(app->items, app->list_changed.edits());
    if (list.rest) {
        const std::optional<std::uint64_t> last_id =
            app->items.empty() ? std::nullopt : std::optional(app->items.back().id);
        app->arrival_ = std::make_unique<arrival::ListArrival>(std::move(list.rest), app->wake_, last_id);
        app->arrival_->first_rows = app->items.size();
    }
    // Kept as loaded without a window; a window's list takes it whole, with
    // the columns added since and a broken one refused.
    app->columns = std::move(list.columns);
    if (app->columns && app->has_window) app->columns = model::apply_layout(*app->columns);

    app->downloads_folder = default_downloads_folder();
    launch::set_own_downloads_folder(app->downloads_folder);
    app->view = checked_view(app->settings.view, app->queues.size());
    app->previous_view = app->view;
    app->branches = app->settings.branches;
    app->show_categories = app->settings.show_categories;
    app->scale = zoom_override().value_or(model::nearest_interface_step(app->settings.interface_size) / 100.0);
    // Every window starts at this zoom (times the desktop's text scale the
    // window opened at); the frame update follows its changes.
    if (app->ctx) {
        app->ctx->set_zoom(app->scale);
        app->scale = app->ctx->zoom();
    }

    for (const auto& item : app->items) {
        if (item.status == model::Status::Complete && item.rename_on_complete) {
            app->deferred_renames.push_back(item.id);
        }
    }
    if (app->settings.complete_snoozed_until &&
        *app->settings.complete_snoozed_until > app->clock->local_now_secs()) {
        app->complete_snooze = app->settings.complete_snoozed_until;
    }
    app->limiter = std::make_shared<engine::Limiter>();
    app->download_shared = std::make_shared<engine::HostTable>();
    if (start_mode == StartMode::Hidden) {
        app->hidden = true;
        app->started_with_session = true;
        app->hide_deadline = app->clock->now() + std::chrono::seconds(2);
    }
    if (!app->list_saver_) app->list_saver_ = model::store::spawn_list_saver();
    if (app->rss_path_) app->rss_store = model::rss::load(*app->rss_path_);
    if (!app->rss_saver_) app->rss_saver_ = model::rss::spawn_rss_saver();
    if (app->remote_requests_) {
        ipc::Wake wake = app->wake_ ? app->wake_ : ipc::Wake([] {});
        // A window must not wait for the remote's ports and certificate.
        app->remote = start_remote_control({*app->remote_requests_, std::move(wake)}, app->settings,
                                           !app->has_window);
    }
    app->last_save_ = app->clock->now();

    const model::TorrentHandlerRun run{offscreen(), ipc::portable_data_dir().has_value()};
    if (model::settle_torrent_handler(app->settings, run, platform::XdgFolders::from_environment())) {
        app->list_changed = true;
    }
    desktop::settle_at_start(app->settings, {.portable = run.portable, .offscreen = run.offscreen});
    extension::check_at_start();
    if (list.report) app->push_notice("Harvel", std::move(list.report));
    app->unsaved_files = std::move(list.unsaved);
    if (app->has_window) {
        app->offer_unsaved_rows();
        app->remove_leftover_sidecar_temps();
    }
    app->fetch_proxy_script();
    // With rows still to come, once the last has arrived.
    if (!app->arrival_) fetch_torrents_again(*app);
    // The window-less mode never listens, not even for a moment.
    if (app->has_window) app->follow_click_n_load(app->settings.cnl_on);
    return app;
}

std::unique_ptr<App> App::into_windowless(std::unique_ptr<App> app, std::optional<std::filesystem::path> downloads) {
    app->windowless = true;
    if (downloads) app->downloads_folder = std::move(*downloads);
    launch::set_own_downloads_folder(app->downloads_folder);
    app->bring_back_every_unsaved_file();
    // No X connection without a window, even where DISPLAY is set: the
    // server's end must not end the downloads.
    app->input_age = {};
    app->follow_click_n_load(false);
    app->tell_stray_sidecars();
    app->remove_leftover_sidecar_temps();
    return app;
}

std::vector<std::filesystem::path> App::download_folders_at_start() const {
    std::vector<std::filesystem::path> folders{downloads_folder};
    for (const auto& category : model::category_keys()) {
        folders.push_back(model::category_folder(category, downloads_folder, settings.category_dirs));
    }
    return folders;
}

void App::remove_leftover_sidecar_temps() const {
    std::vector<std::filesystem::path> folders = download_folders_at_start();
    for (const auto& item : items) folders.push_back(item.dest.parent_path());
    std::ranges::sort(folders);
    folders.erase(std::ranges::unique(folders).begin(), folders.end());
    // The engine's finished rows, whose end is on the disk already.
    std::vector<FinishedFile> finished;
    for (const auto& item : items) {
        if (item.status != model::Status::Complete || !item.size || item.video || item.torrent || item.gallery ||
            item.remote)
            continue;
        finished.push_back({item.dest, *item.size, engine::address_without_password(item.url.text())});
    }
    // The sidecars' temporary files a killed run left, and the sidecars it
    // left beside finished files; listing folders is disk work, beside the
    // window thread.
    launch::spawn_named("leftover temps", [folders = std::move(folders), finished = std::move(finished)] {
        for (const auto& folder : folders) {
            if (const std::size_t removed = i18n::remove_leftover_temps(folder)) {
                logging::logger("harvel::app")
                    ->info("{} temporary files a stopped run left were removed from {}", removed, folder.string());
            }
        }
        for (const auto& sidecar : remove_finished_sidecars(finished)) {
            logging::logger("harvel::app")
                ->info("the resume sidecar a stopped run left beside a finished file was removed: {}", sidecar.string());
        }
    });
}

void App::tell_stray_sidecars() const {
    std::vector<std::filesystem::path> folders = download_folders_at_start();
    std::unordered_set<std::string> named;
    named.reserve(items.size());
    for (const auto& item : items) named.insert(engine::state_path(item.dest).lexically_normal().native());
    // Listing folders is disk work: it runs beside the window thread.
    launch::spawn_named("stray sidecars", [folders = std::move(folders), named = std::move(named)] {
        for (const auto& stray : stray_sidecars(folders, named)) {
            logging::logger("harvel::app")
                ->warn("a resume sidecar that no download names is left as it is: {} ({} bytes)", stray.path.string(),
                       stray.size);
        }
    });
}

}  // namespace harvel::app
