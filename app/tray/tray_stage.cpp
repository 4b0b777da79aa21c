/*
 * Does one frame's tray work, with tray_stage as the way in. It makes the icon, refreshes its
 * menu, settles a start with the session, brings back a hidden window no icon can reopen, reacts
 * to a fresh minimize, carries out the icon's queued commands and trims memory. What must last
 * between frames sits in app.tray, where the "seen" flags turn a steady state into a one-time
 * event. The timed steps run only when a frame comes, so those that wait ask for a repaint a
 * second later.
 */
#include "app/tray/tray_stage.h"

#include <malloc.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string_view>

#include "app/core/app.h"
#include "app/headless/build_info.h"
#include "app/made/process_values.h"
#include "app/mainlist/list_services.h"
#include "i18n/tr.h"
#include "logging/logger.h"
#include "platform/desktop/desktop_icon.h"

namespace harvel::app::tray {
namespace {

using namespace std::chrono_literals;
namespace pt = platform::tray;

// Counted from the moment the icon was made, not from the program's start.
constexpr auto startup_limit = 30s;
// Each delay runs from the trim before it: a window hidden at 0 s is trimmed near 2 s, 120 s (2 +
// 118), 720 s and 1320 s.
constexpr auto first_trim = 2s;
constexpr auto second_trim = 118s;
constexpr auto later_trims = 600s;

std::shared_ptr<spdlog::logger> log() { return logging::logger("harvel::app"); }

long long ms_since(Clock::Instant since, Clock::Instant now) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(now - since).count();
}

// A state the viewport doesn't report counts as not minimized.
bool minimized(const App& app) { return app.ctx->viewport().minimized.value_or(false); }

// Clearing `hidden` first lets the later steps of the same frame treat the window as shown. It is
// made visible before it is minimized, because a window that isn't visible has no taskbar entry to
// return from.
void show_minimized(App& app) {
    app.hidden = false;
    app.hide_deadline.reset();
    app.ctx->send_viewport_command(viewport::Visible{true});
    app.ctx->send_viewport_command(viewport::Minimized{true});
    app.ctx->request_repaint();
}

// Offscreen runs get an icon only when QRV_TEST_TRAY is exactly "1"; "true" or an unset variable
// gives none.
bool tray_wanted() {
    if (!offscreen()) return true;
    const char* asked = std::getenv("QRV_TEST_TRAY");
    return asked != nullptr && std::string_view(asked) == "1";
}

void make_icon(App& app) {
    TrayUpkeep& up = app.tray;
    // Set before the early returns, so an icon that was refused or failed isn't tried again on
    // every frame.
    up.tried = true;
    if (!tray_wanted()) return;
    pt::TrayStart start{.limiter_on = app.settings.speed_limit_on,
                        .tooltip = tooltip_text(app),
                        .png = platform::desktop_icon_png(),
                        .wake = app.ctx->cross_thread_wake()};
    up.icon = up.make ? up.make(std::move(start)) : pt::make_sni_tray(std::move(start));
    if (!up.icon) return;
    log()->info("tray icon shown");
    // Set together with `startup_wait` and only once an icon exists, which is why startup_wait()
    // dereferences both the icon and `made_at` without a check.
    up.made_at = app.clock->now();
    up.startup_wait = app.hidden && app.started_with_session;
}

void keep_menu(App& app) {
    pt::Tray& icon = *app.tray.icon;
    icon.set_limiter(app.settings.speed_limit_on);
    // The menu follows the first queue, the same one perform() starts and stops.
    if (!app.queues.empty()) icon.set_queue_running(app.queues.front().running);
    icon.set_tooltip(tooltip_text(app));
    // The running rows alone, in list order: the list is one array, so
    // the rows' places order them.
    std::vector<const model::Item*> rows;
    app.running_rows().each(app.items, [&rows](const model::Item& item) { rows.push_back(&item); });
    // std::less orders any two pointers, which the plain < operator doesn't promise.
    std::ranges::sort(rows, std::less<>{});
    std::vector<pt::MenuDownload> running;
    running.reserve(rows.size());
    for (const model::Item* item : rows) running.push_back({item->id, item->file_name});
    icon.set_downloads(std::move(running));
}

void startup_wait(App& app, Clock::Instant now) {
    TrayUpkeep& up = app.tray;
    if (!up.startup_wait) return;
    // Asked for ahead of the early returns: a hidden window may get no other frame, and the wait
    // would then never end.
    app.ctx->request_repaint_after(1s);
    // Frames at 0 s, 0.4 s and 1.1 s lead to two looks, at 0 s and 1.1 s.
    if (up.last_check && now - *up.last_check < 1s) return;
    up.last_check = now;
    if (up.icon->held()) {
        log()->info("started with the session: in the notification area ({} ms on)", ms_since(*up.made_at, now));
        up.startup_wait = false;
        return;
    }
    // Tested after held(), so an icon taken in by the last look still wins over the limit.
    if (now - *up.made_at < startup_limit) return;
    log()->info("started with the session: no notification area within {} s of the icon: minimized ({} ms on)",
                startup_limit.count(), ms_since(*up.made_at, now));
    up.startup_wait = false;
    show_minimized(app);
}

void hidden_without_tray(App& app) {
    // During a session start startup_wait() decides instead. With no icon at all, the next test is
    // passed over and the window comes back in this very frame.
    if (!app.hidden || app.tray.startup_wait || app.tray_shown()) return;
    // Before the first look the icon may still come: wait for it.
    if (app.tray.icon && !app.tray.icon->icon_gone()) return;
    log()->info(
        "hidden, and the shell has no tray icon of Harvel's: back in the taskbar, minimized");
    show_minimized(app);
}

void minimize_into_tray(App& app) {
    const bool now_minimized = minimized(app);
    const bool just = now_minimized && !app.tray.minimized_seen;
    // Stored before the conditions are tested: a minimize that was passed over, say with the
    // setting off, doesn't hide the window later when the setting is turned on.
    app.tray.minimized_seen = now_minimized;
    if (!just || !app.settings.minimize_to_tray || app.quitting || !app.tray_shown()) return;
    log()->info("minimized to the notification area");
    app.hide_to_tray();
}

void trim_while_hidden(App& app, Clock::Instant now) {
    TrayUpkeep& up = app.tray;
    // Only the change from shown to hidden restarts the schedule; hiding again after a show begins
    // once more with the short delay.
    if (app.hidden && !up.hidden_seen) {
        up.trims = 0;
        up.next_trim = now + first_trim;
    }
    up.hidden_seen = app.hidden;
    if (!app.hidden) return;
    app.ctx->request_repaint_after(1s);
    if (!up.next_trim || now < *up.next_trim) return;
    // A hook takes the place of the real trim when one is set; malloc_trim(0) gives free heap
    // memory back to the system.
    if (up.trim_memory) up.trim_memory();
    else malloc_trim(0);
    ++up.trims;
    // Counted from now and not from the due time, so a late frame moves the later trims instead of
    // bunching them.
    up.next_trim = now + (up.trims == 1 ? second_trim : later_trims);
}

void perform(App& app, const pt::TrayEvent& event) {
    if (event.command == pt::TrayCommand::ShowDownload) {
        log()->info("tray: ShowDownload({})", event.payload);
    } else {
        log()->info("tray: {}", pt::command_name(event.command));
    }
    auto run = [&app](CommandKind kind) { app.execute_command(command_of(kind), {}); };
    switch (event.command) {
        case pt::TrayCommand::Show: app.show_window(); break;
        case pt::TrayCommand::Toggle: icon_clicked(app); break;
        case pt::TrayCommand::AddUrl: run(CommandKind::AddUrl); break;
        case pt::TrayCommand::Batch: run(CommandKind::Batch); break;
        case pt::TrayCommand::BatchClipboard: run(CommandKind::BatchClipboard); break;
        case pt::TrayCommand::LimiterOn: run(CommandKind::LimiterOn); break;
        case pt::TrayCommand::LimiterOff: run(CommandKind::LimiterOff); break;
        case pt::TrayCommand::Scheduler: run(CommandKind::Scheduler); break;
        case pt::TrayCommand::Options: run(CommandKind::Options); break;
        case pt::TrayCommand::Exit: run(CommandKind::Exit); break;
        case pt::TrayCommand::StartQueue:
        case pt::TrayCommand::StopQueue: {
            // Without a queue there is nothing to start or stop, and index 0 below would name no
            // entry.
            if (app.queues.empty()) break;
            Command command = command_of(event.command == pt::TrayCommand::StartQueue ? CommandKind::StartQueue
                                                                                       : CommandKind::StopQueue);
            command.queue = 0;  // always the first queue
            app.execute_command(command, {});
            break;
        }
        case pt::TrayCommand::ShowDownload: mainlist::activate_row(app, event.payload); break;
    }
}

// A missing callback and an Unknown answer both give false, so only a definite answer lets a click
// hide the window.
bool uncovered(const App& app) { return app.tray.covered && app.tray.covered() == Covered::Uncovered; }

}  // namespace

std::string tooltip_text(const App& app) {
    std::string text = "Harvel " + std::string(program_version);
    if (auto summary = mainlist::speed_summary(app.items, app.running_rows())) text += "\n" + *summary;
    if (app.finished_while_snoozed != 0) {
        text += "\n" + i18n::tr_n(app.finished_while_snoozed, "{n} download finished", "{n} downloads finished");
    }
    return text;
}

// An unreported focus counts as being in front here, while icon_clicked asks uncovered() in that
// case. Without a tray the window is minimized, since hiding it would leave no icon to reopen it.
void hotkey_pressed(App& app) {
    const auto state = app.ctx->viewport();
    if (state.minimized.value_or(false) || app.hidden) {
        app.show_window();
    } else if (state.focused.value_or(true)) {
        if (app.tray_shown()) {
            app.hide_to_tray();
        } else {
            app.ctx->send_viewport_command(viewport::Minimized{true});
        }
    } else {
        app.show_window();
    }
    app.ctx->request_repaint();
}

// Focus has three answers: true hides, unreported hides only an uncovered window, and false also
// hides one that had the focus under 500 ms ago. Focus lost 200 ms ago hides; 800 ms ago shows,
// unless the window is uncovered.
void icon_clicked(App& app) {
    const auto state = app.ctx->viewport();
    const auto now = app.clock->now();
    bool hide = false;
    if (state.minimized.value_or(false) || app.hidden) {
        hide = false;
    } else if (state.focused == true) {
        hide = true;
    } else if (!state.focused) {
        hide = uncovered(app);
    } else {
        // The click on the icon may itself have taken the focus away.
        hide = uncovered(app) || (app.tray.last_focus && now - *app.tray.last_focus < 500ms);
    }
    if (hide) app.hide_to_tray();
    else app.show_window();
}

void tray_stage(App& app) {
    TrayUpkeep& up = app.tray;
    const auto now = app.clock->now();
    if (!up.icon && !up.tried) make_icon(app);
    // Noted before the commands run, so a click handled in this frame compares with the latest
    // focus.
    if (app.ctx->viewport().focused == true) up.last_focus = now;
    if (up.icon) {
        keep_menu(app);
        startup_wait(app, now);
    }
    hidden_without_tray(app);
    minimize_into_tray(app);
    if (up.icon) {
        for (const auto& event : up.icon->take_commands()) perform(app, event);
    }
    trim_while_hidden(app, now);
}

}  // namespace harvel::app::tray
