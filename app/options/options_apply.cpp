/*
 * Carries one Options window through its life: `open_options` builds its state over a copy of the
 * live settings, `before_options_frame` feeds that state before a frame, and
 * `apply_options_answer` ends it. A filled `app.options` is what marks the window as open, so the
 * functions test it first. Slow lookups run elsewhere and land in slots that the frame step polls.
 * OK and closing both publish the category tables and bring the remote into line with
 * `app.settings`, which stays the one live copy.
 */
#include "app/options/options_apply.h"

#include "app/extract/extractors.h"

#include "app/remote/remote_link.h"

#include "app/options/category_answers.h"
#include "app/options/cookie_choices.h"
#include "app/options/remote_choices.h"
#include "app/core/app.h"
#include "engine/web/host_table.h"
#include "app/core/origin_mark.h"
#include "app/desktop/desktop_start.h"
#include "app/launch/spawn.h"
#include "app/made/process_values.h"
#include "ipc/data_dir.h"
#include "ipc/extension_seen.h"
#include "logging/logger.h"
#include "model/categories/category_tables.h"
#include "model/network/proxy_choices.h"
#include "model/settings/merge.h"
#include "platform/regional.h"

namespace harvel::app::options {
namespace {

auto log() { return logging::logger("harvel::options"); }

void publish_categories(const model::Settings& settings) {
    model::set_custom_categories(settings.custom_categories);
    model::set_builtin_edits(settings.builtin_categories);
}

// The autostart entry is a file: written on a job, never on the window thread.
void write_launch_on_startup(bool on) {
    // Both facts are read here and copied into the job, which touches nothing of the App. A
    // portable copy returns before any entry is written or removed.
    const desktop::CopyKind copy{.portable = ipc::portable_data_dir().has_value(), .offscreen = offscreen()};
    if (copy.portable) return;
    launch::spawn_named("autostart", [on, copy] {
        if (const auto written = desktop::apply_launch_on_startup(on, copy); !written)
            log()->warn("launch on start-up: {}", written.error());
    });
}

// The remote restarts only when its part of the settings changed; a
// "Pair a device..." that applied the page's choices is undone by Cancel
// this way too.
void follow_remote(const App& app) {
    if (app.remote) apply_remote_settings_later(app.remote, app.settings);
}

void apply_settings(App& app, const model::Settings& edited, const model::Settings& base) {
    // Three copies are needed: `base` is what the window opened with, so the user's edits can be
    // told from changes made to `app.settings` in the meantime.
    model::Settings merged = model::merge_settings_edits(app.settings, base, edited);
    publish_categories(merged);
    // Compared before the move below, while `app.settings` still holds the old value; afterwards
    // the two could no longer differ.
    const bool startup_changed = merged.launch_on_startup != app.settings.launch_on_startup;
    if (startup_changed) write_launch_on_startup(merged.launch_on_startup);
    app.settings = std::move(merged);
    platform::regional::set(app.settings.regional);
    set_mark_downloads(app.settings.mark_downloads);
    // Reads `app.settings`, so it has to come after the merged settings are stored.
    follow_remote(app);
    if (!app.settings.cnl_on) app.settings.cnl_sites.clear();
    if (!app.windowless) app.follow_click_n_load(app.settings.cnl_on);
    // The script is fetched again on every OK, also under an unchanged
    // address: the server's copy may have changed since.
    if (app.settings.proxy_mode == model::proxy_mode_script) app.fetch_proxy_script();
    app.apply_speed_limits();
    app.list_changed = true;
}

}  // namespace

void open_options(App& app) {
    // A second command keeps the state as it is, so edits under way are not lost.
    if (app.options) {
        app.options->to_front = true;
        app.ctx->request_repaint();
        return;
    }
    OptionsSources sources{.downloads_folder = app.downloads_folder,
                           .learned_host_limits = {},
                           .portable = ipc::portable_data_dir().has_value(),
                           .wake = app.window_wake()};
    if (app.download_shared) sources.learned_host_limits = app.download_shared->limits();
    app.options = open_options_state(app.settings, std::move(sources));
    with_remote(*app.options, app.remote);
    // Asked under key 0, the key `before_options_frame` peeks with; another key there would not
    // find this answer. The window opens at once and is woken when the answer is in.
    launch::ask(app.options->archive_tools_found, 0, launch::forever, {}, app.window_wake(), [](int) {
        return ArchiveTools{extractq::seven_zip_for_ui(), extractq::brennix_for_ui()};
    });
    launch::ask(app.options->extension_seen_found, 0, launch::forever, {}, app.window_wake(),
                [](int) { return ipc::read_extension_seen(); });
    app.ctx->request_repaint();
}

void before_options_frame(App& app) {
    if (!app.options) return;
    OptionsState& state = *app.options;
    state.downloads_folder = app.downloads_folder;
    if (auto found = state.archive_tools_found->peek(0)) state.archive_tools = std::move(*found);
    // Once the browser is settled the slot is no longer looked at, so a late answer cannot replace
    // the user's choice.
    if (!state.cookie_browser_settled) {
        if (auto seen = state.extension_seen_found->peek(0)) take_cookie_guess(state, *seen);
    }
    // Taken before the snooze is copied, so the frame it asked for already
    // shows the snooze ended.
    if (std::exchange(state.resume_request, false)) {
        app.complete_snoozed_for_run = false;
        app.complete_snooze.reset();
        app.settings.complete_snoozed_until.reset();
        app.list_changed = true;
    }
    // The snooze until restart wins over a timed one. A timed one counts only while the clock is
    // below it: with an end of 1000, second 999 still shows it and second 1000 shows none.
    if (app.complete_snoozed_for_run) {
        state.snooze = Snooze::until_restart;
    } else if (app.complete_snooze && app.clock->local_now_secs() < *app.complete_snooze) {
        state.snooze = Snooze::until_time;
        state.snoozed_until = *app.complete_snooze;
    } else {
        state.snooze = Snooze::none;
    }
}

void apply_options_answer(App& app, OptionsAnswer answer) {
    if (!app.options || std::holds_alternative<KeepOpen>(answer)) return;
    // Moved out before the reset destroys the state, because the merge and the sharing check below
    // still need it.
    const model::Settings base = std::move(app.options->base);
    app.options.reset();
    if (auto* apply = std::get_if<ApplyOptions>(&answer)) {
        log()->info("options applied");
        apply_settings(app, apply->settings, base);
        // `app.settings` holds the merged values by now, so this test must follow
        // `apply_settings`.
        if (base.torrent_keep_sharing != app.settings.torrent_keep_sharing) app.keep_sharing_switched();
    } else {
        publish_categories(app.settings);
        follow_remote(app);
    }
    app.ctx->request_repaint();
}

}  // namespace harvel::app::options
