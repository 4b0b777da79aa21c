/*
 * Opens, answers and closes the torrent settings and add-trackers windows, whose forms live in
 * app.torrent_windows while they are open. OK writes the settings and then tells the torrent side
 * or the desktop what changed. Two answers arrive later and are collected by repeated calls: the
 * session's listening port through take_port_in_use, and the names of other programs that open
 * torrents through take_other_holders. Both travel through a shared slot, so the work that fills
 * it holds the slot and not the App.
 */
#include "app/dialogs/torrent_windows.h"

#include <cstdlib>
#include <utility>

#include <asio/post.hpp>

#include "app/core/app.h"
#include "app/desktop/desktop_start.h"
#include "app/helpers/torrent_rows.h"
#include "app/made/process_values.h"
#include "app/torrents/sharing_state.h"
#include "app/torrents/torrent_control.h"
#include "engine/async/blocking_pool.h"
#include "engine/naming/unicode_text.h"
#include "i18n/bidi.h"
#include "i18n/format_named.h"
#include "i18n/tr.h"
#include "ipc/data_dir.h"
#include "logging/logger.h"
#include "torrent/session/engine_calls.h"
#include "torrent/session/torrent_events.h"

namespace harvel::app {
namespace {

auto log() { return logging::logger("harvel::app"); }

std::optional<double> ratio_goal(const SharingGoals& goals) {
    return goals.ratio_on ? std::optional(goals.ratio) : std::nullopt;
}
std::optional<std::uint64_t> time_goal(const SharingGoals& goals) {
    return goals.time_on ? std::optional(goals.seconds) : std::nullopt;
}
// A goal appeared, went or changed its value.
bool goals_differ(const SharingGoals& before, const SharingGoals& after) {
    // A goal that is switched off counts as none, so changing its number alone is no difference:
    // ratio 2 to 3 with the tick off compares equal.
    return ratio_goal(before) != ratio_goal(after) || time_goal(before) != time_goal(after);
}

std::string joined(const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& name : names) {
        if (!text.empty()) text += ", ";
        text += name;
    }
    return text;
}

void show_other_holders(App& app, const std::vector<std::string>& names) {
    if (names.empty()) return;
    log()->info("torrents: the desktop opens magnet links or .torrent files with {}", joined(names));
    app.push_notice("Torrent settings", other_holders_text(names));
}

// Leaves torrent_keep_sharing and torrent_handler alone: apply_torrent_settings still needs their
// old values to see whether they switched.
void write_settings(model::Settings& settings, const TorrentSettingsResult& result) {
    settings.torrent_upload_on = result.upload_on;
    settings.torrent_upload_kb = result.upload_kb;
    settings.torrent_stop_ratio_on = result.ratio_on;
    settings.torrent_stop_ratio = result.ratio;
    settings.torrent_stop_minutes_on = result.minutes_on;
    settings.torrent_stop_minutes = result.minutes;
    const TorrentNetworkForm& network = result.network;
    settings.torrent_incoming = network.incoming;
    settings.torrent_upnp = network.upnp;
    settings.torrent_port = network.port;
    settings.torrent_dht = network.dht;
    settings.torrent_lsd = network.lsd;
    settings.torrent_proxy = network.proxy;
    settings.torrent_blocklist = std::string(engine::trim_white_space(network.blocklist));
    settings.torrent_stop_idle = network.stop_idle;
}

// The desktop's files are written on a job; its answer comes back through
// the slot. An off-screen run writes nothing and answers from the test
// variable.
void change_handler(App& app, bool on) {
    const desktop::CopyKind copy{.portable = ipc::portable_data_dir().has_value(), .offscreen = offscreen()};
    if (copy.offscreen) {
        // Read once and kept for the process, so a later change of the variable has no effect.
        static const std::vector<std::string> defaults = test_torrent_defaults(std::getenv("QRV_TEST_TORRENT_DEFAULTS"));
        if (on) show_other_holders(app, defaults);
        return;
    }
    // The callback owns a share of the slot and a waker rather than a reference to the App, and
    // wakes the window only after the lock is released, so take_other_holders does not have to
    // wait for it.
    desktop::apply_torrent_handler(
        on, copy, [slot = app.torrent_windows.other_holders, wake = app.window_wake()](std::vector<std::string> names) {
            {
                const std::scoped_lock lock(slot->lock);
                slot->names = std::move(names);
            }
            wake();
        });
}

// The engine is asked on the blocking pool once a session is had (a task
// may hold it for a while); nothing is left while it listens on no port.
void ask_port_in_use(App& app) {
    TorrentControl* control = app.torrent_control();
    torrent::SharedSession session = control ? control->session() : nullptr;
    // Returning before the slot is made leaves the question unasked, so the next take_port_in_use
    // tries again.
    if (!session) return;
    app.torrent_windows.port_in_use = ResultSlot<std::uint16_t>::make_empty();
    asio::post(engine::blocking_pool(),
               [slot = app.torrent_windows.port_in_use, session = std::move(session), wake = app.window_wake()] {
        // Without a port the slot stays in place but empty, so the engine is not asked again while
        // the window is open.
        if (const auto port = torrent::listening_port(*session)) slot->fill_and_wake(*port, wake);
    });
}

}  // namespace

void open_torrent_settings(App& app) {
    // An open form is kept with what was typed in it.
    if (!app.torrent_windows.settings) app.torrent_windows.settings = torrent_settings_form(app.settings);
    app.ctx->request_repaint();
}

void take_port_in_use(App& app) {
    TorrentWindows& windows = app.torrent_windows;
    if (!windows.settings) {
        // The next opening asks anew; an answer still on its way ends in a slot that nothing
        // reads.
        windows.port_in_use.reset();
        return;
    }
    if (!windows.port_in_use) {
        ask_port_in_use(app);
        return;
    }
    if (const auto port = windows.port_in_use->take()) show_picked_port(*windows.settings, *port);
}

void apply_torrent_settings(App& app, const TorrentSettingsResult& result) {
    model::Settings& settings = app.settings;
    app.torrent_windows.settings.reset();
    // Taken before write_settings overwrites the values the goals are made from.
    const SharingGoals before = sharing_goals(settings);
    write_settings(settings, result);
    // Goals are handed over here when sharing was on and stays on; switching it goes through
    // keep_sharing_switched below.
    if (settings.torrent_keep_sharing && result.keep_sharing && goals_differ(before, sharing_goals(settings))) {
        log()->info("torrents: new sharing goals handed to the finished torrents");
        if (TorrentControl* control = app.torrent_control()) hand_sharing_state(app, *control);
    }
    if (settings.torrent_keep_sharing != result.keep_sharing) {
        settings.torrent_keep_sharing = result.keep_sharing;
        app.keep_sharing_switched();
    }
    // An unset choice differs from both answers, so the first OK stores even a no and passes it to
    // change_handler.
    if (settings.torrent_handler != result.handler) {
        settings.torrent_handler = result.handler;
        change_handler(app, result.handler);
    }
    app.list_changed = true;
}

void close_torrent_settings(App& app) { app.torrent_windows.settings.reset(); }

void take_other_holders(App& app) {
    std::optional<std::vector<std::string>> names;
    {
        OtherHoldersSlot& slot = *app.torrent_windows.other_holders;
        const std::scoped_lock lock(slot.lock);
        // Swapping in none takes an answer once; the notice is pushed after the lock is gone.
        names = std::exchange(slot.names, std::nullopt);
    }
    if (names) show_other_holders(app, *names);
}

std::vector<std::string> test_torrent_defaults(const char* value) {
    std::vector<std::string> names;
    std::string_view rest = value ? value : "";
    for (;;) {
        const std::size_t end = rest.find(';');
        // "a; ;b" gives a and b: blank pieces are skipped, and the piece after the last ';' is
        // taken whole because end is npos there.
        const std::string_view name = engine::trim_white_space(rest.substr(0, end));
        if (!name.empty()) names.emplace_back(name);
        if (end == std::string_view::npos) break;
        rest.remove_prefix(end + 1);
    }
    return names;
}

std::string other_holders_text(const std::vector<std::string>& names) {
    return i18n::format_named(i18n::tr("{apps} still open magnet links or .torrent files on this desktop. Choose "
                                       "Harvel for them in your desktop's default applications."),
                              {{"apps", i18n::isolate_auto(joined(names))}});
}

void open_add_trackers(App& app, std::uint64_t id) {
    const model::Item* row = app.find_item(id);
    // The row may have gone, and one that is no torrent gets no window.
    if (!row || !row->torrent) return;
    app.torrent_windows.trackers = AddTrackersForm{.item = id, .name = row->file_name, .text = {}, .error = {},
                                                   .focus_given = false};
    app.ctx->request_repaint();
}

void apply_add_trackers(App& app, std::vector<std::string> trackers) {
    if (!app.torrent_windows.trackers) return;
    // Copied out first, since the reset destroys the form that holds it.
    const std::uint64_t id = app.torrent_windows.trackers->item;
    app.torrent_windows.trackers.reset();
    app.torrent_action(id, torrent::AddTrackers{std::move(trackers)});
}

void close_add_trackers(App& app) { app.torrent_windows.trackers.reset(); }

}  // namespace harvel::app
