#include "ui/host/start/windowed_run.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/answers/answer_step.h"
#include "app/arrival/list_arrival.h"
#include "app/core/taskbar_share.h"
#include "app/crash/crash_reports.h"
#include "app/core/app.h"
#include "app/headless/hand_over.h"
#include "app/headless/options.h"
#include "app/headless/stop_signals.h"
#include "app/helpers/update_leftovers.h"
#include "app/launch/spawn.h"
#include "app/made/process_values.h"
#include "app/media/lookups/lookups_side.h"
#include "app/session/list_not_saved.h"
#include "app/session/session_end.h"
#include "app/start/instance_start.h"
#include "app/watch/clipboard_service.h"
#include "app/watch/look_watches.h"
#include "crash/frame_watch.h"
#include "crash/monitor_link.h"
#include "i18n/format_named.h"
#include "i18n/tr.h"
#include "ipc/data_dir.h"
#include "logging/logger.h"
#include "platform/offscreen/offscreen.h"
#include "platform/power/shutdown_watch.h"
#include "platform/x11/lost_display.h"
#include "ui/host/desktop/lookups.h"
#include "ui/host/renderer/backend_choice.h"
#include "ui/host/renderer/creation_report.h"
#include "ui/host/renderer/device_loss.h"
#include "ui/host/renderer/draw_attempt.h"
#include "ui/host/renderer/failure_records.h"
#include "ui/host/renderer/first_frame_watch.h"
#include "ui/host/renderer/opengl_freeze.h"
#include "ui/host/renderer/relaunch.h"
#include "ui/host/renderer/test_switches.h"
#include "ui/host/start/renderer_attempts.h"
#include "ui/host/window/x11_window.h"
#include "ui/host/window/desktop_text.h"
#include "ui/host/window/main_window.h"
#include "ui/host/window/monitors.h"
#include "ui/host/window/zoom.h"
#include "ui/host/window_host.h"
#include "ui/iconset/file_type_names.h"
#include "ui/theme/known_themes.h"
#include "ui/theme/publication.h"
#include "ui/theme/theme_check.h"

namespace harvel::ui::host {
namespace {

constexpr int ended_with_error = 1;
constexpr int ended = 0;
// The saver's share of a relaunch; a disk that holds it longer loses the list's last changes.
constexpr std::chrono::seconds relaunch_save_limit{5};

std::shared_ptr<spdlog::logger> log() { return logging::logger("harvel::app"); }

void print_error(const std::string& error) {
    std::fputs(i18n::format_named(i18n::tr("Error: {error}"), {{"error", error}}).append("\n").c_str(), stderr);
}

// `/exit` answers "ok" and quits; the others are answered or applied as
// the automation answers decide.
app::RequestHandler requests_of(std::shared_ptr<app::AnswerDesk> desk) {
    app::RequestHandler add = [](app::App& app, ipc::QueuedRequest queued) { app.apply_queued(std::move(queued)); };
    return [next = app::answering(std::move(desk), std::move(add))](app::App& app, ipc::QueuedRequest queued) {
        // The off-screen test's lost card: the window-less manager has none.
        if (queued.request.show == "renderer-lost" && app::offscreen()) {
            if (queued.reply) queued.reply->send("ok");
            renderer_lost_test(ipc::data_dir());
            return;
        }
        if (queued.request.exit) {
            if (queued.reply) queued.reply->send("ok");
            app.quit();
            return;
        }
        next(app, std::move(queued));
    };
}

WindowDescription describe_main_window(const model::Settings& settings, double scale, bool started_with_session) {
    const auto offscreen_at = platform::offscreen_position();
    return main_window_description({.saved = settings.window,
                                    .saved_maximized = settings.window_maximized,
                                    .scale = scale,
                                    .zoom_overridden = app::zoom_override().has_value(),
                                    .offscreen = app::offscreen(),
                                    .offscreen_position = {offscreen_at.x, offscreen_at.y},
                                    .started_with_session = started_with_session,
                                    .on_monitor = point_on_monitor});
}

// How the end of the session reaches the window thread: SIGTERM and SIGHUP
// (the user signs out), logind's shutdown, SIGINT (the user's quit).
struct SessionEnds {
    std::shared_ptr<app::headless::StopState> signals = std::make_shared<app::headless::StopState>();
    std::shared_ptr<app::SessionEndNotice> shutdown = std::make_shared<app::SessionEndNotice>();
    app::SessionEndSlot slot;
    std::unique_ptr<platform::ShutdownWatch> watch;
};

void listen_for_session_ends(SessionEnds& ends, app::InstanceStart& started) {
    app::headless::watch_stop_signals(started.runtime->context(), ends.signals, started.wake);
    auto watch = platform::ShutdownWatch::start(
        [notice = ends.shutdown, wake = started.wake] {
            notice->announce(app::SessionEndReason::ShutDown);
            wake.wake();
            // The save runs on the window thread and ends the process; the
            // system is held back until then, or until the hold has passed.
            std::this_thread::sleep_for(app::session_end_hold);
        },
        [] { log()->info("the session goes on (another program kept it, or it was cancelled)"); });
    if (watch) {
        ends.watch = std::move(*watch);
    } else {
        log()->info("the computer's shutdown isn't heard: {}", watch.error());
    }
}

// How the run ends: the user's quit saves the list there, between frames;
// what could not be saved, or a channel that did not open, is told in a
// notice, and the run ends with 1 once that notice is closed.
struct Ending {
    bool saved = false;   // the last save was tried
    bool told = false;    // the notice that ends the run is shown or waits its turn
    bool failed = false;  // the exit status is 1
    std::string text;     // that notice's text
};

void tell_and_end(app::App& app, Ending& ending, const std::string& text) {
    log()->error("{}", text);
    std::fputs((text + "\n").c_str(), stderr);
    ending.failed = true;
    ending.told = true;
    ending.text = text;
    app.quitting = false;
    app.show_window();
    app.push_notice("Harvel", text);
}

// Notices take turns: those before the ending one are read first; those
// raised after it (a save that failed meanwhile, say) do not hold the run,
// whose last save tells its own outcome.
bool ending_notice_waits(const app::App& app, const Ending& ending) {
    const auto is_it = [&](const app::Notice& notice) { return notice.text == ending.text; };
    return (app.message && is_it(*app.message)) || std::ranges::any_of(app.later_notices, is_it);
}

// Whether the run goes on, once a quit was asked.
bool end_or_tell(app::App& app, Ending& ending) {
    if (ending.told) return !app.quitting && ending_notice_waits(app, ending);
    if (!app.quitting) return true;
    ending.saved = true;
    auto saved = app.end_session();
    if (saved) return false;
    tell_and_end(app, ending, app::list_not_saved_text(saved.error(), false));
    return true;
}

// Between frames: a signal or the session's end is acted on here, never
// inside a frame.
bool keep_running(app::App& app, SessionEnds& ends, Ending& ending) {
    if (platform::x11::display_lost()) app::end_with_lost_display(&app);
    std::optional<app::SessionEndReason> reason = ends.shutdown->take();
    if (!reason && ends.signals->stop) {
        switch (app::signal_ask(ends.signals->first_signal)) {
            case app::SignalAsk::Quit: app.quit(); break;
            case app::SignalAsk::EndSession: reason = app::SessionEndReason::SignOut; break;
            case app::SignalAsk::Nothing: break;
        }
    }
    if (reason) {
        log()->info("the session ends ({})", app::session_end_reason_name(*reason));
        if (auto handler = ends.slot.take()) (*handler)(*reason);
    }
    return end_or_tell(app, ending);
}

// QRV_TEST_NO_FIRST_FRAME: "1" never notices the first frame, "opengl"
// not while the window draws with OpenGL ES.
bool first_frame_hidden() {
    static const std::optional<std::string> value =
        test_switch_value("QRV_TEST_NO_FIRST_FRAME").transform([](std::string_view text) { return std::string(text); });
    return value == "1" || (value == "opengl" && drawing_with_glx() == false);
}

// Once the first frame is on screen: the log says when, and no start is in
// doubt any more.
void notice_first_frame(const WindowHost& host) {
    auto& watch = first_frame_watch();
    if (host.frames() == 0 || watch.first_frame_seen() || first_frame_hidden() || !watch.notice_first_frame()) {
        return;
    }
    const auto after_start =
        std::chrono::duration_cast<std::chrono::milliseconds>(WatchClock::now() - record_start_time());
    const auto api = watch.api_time().transform(
        [](WatchClock::duration time) { return std::chrono::duration_cast<std::chrono::milliseconds>(time); });
    logging::logger("harvel::renderer")->info("{}", first_frame_line(after_start, api));
    FailureRecords(ipc::data_dir(), renderer_failures()).remove_start_markers();
}

// QRV_TEST_SLOW_START=MS: building the App takes that much longer, which
// the first frame's watch must not count.
void slow_start_test() {
    const auto value = test_switch_value("QRV_TEST_SLOW_START");
    const auto slower = value ? parse_slow_start(*value) : std::nullopt;
    if (!slower) return;
    logging::logger("harvel::renderer")->info("testing: making the app {} ms slower", *slower);
    std::this_thread::sleep_for(std::chrono::milliseconds(*slower));
}

// QRV_TEST_GL_STALL=1: once, 5 s after the first frame of a window drawn
// with OpenGL ES, the window thread stands still for 12 s inside a frame,
// as in a driver that hangs: the freeze watchdog reports it and the
// monitor's verdict passes OpenGL ES over from the next start.
void gl_stall_test(const WindowHost& host) {
    static bool stalled = false;
    static std::optional<WatchClock::time_point> first_frame;
    if (stalled || !opengl_stall_test() || drawing_with_glx() != false || host.frames() == 0) return;
    const auto now = WatchClock::now();
    if (!first_frame) first_frame = now;
    if (now - *first_frame < std::chrono::milliseconds(5000)) return;
    stalled = true;
    logging::logger("harvel::renderer")->info("testing: the window stalls 12 s while OpenGL draws");
    std::this_thread::sleep_for(std::chrono::seconds(12));
}

BackendChoice choose_renderer(const model::Settings& settings, std::span<const std::string> arguments) {
    FailureRecords records(ipc::data_dir(), renderer_failures());
    const FailedFlags failed = records.failed_before_flags();
    return choose_backend(settings.renderer, requested_backend(arguments), failed, app::offscreen());
}

int run_instance(WindowHost& host, app::InstanceStart started, bool started_with_session,
                 const MainPassMaker& main_pass) {
    started.wake_handle->fill(host.wake_signal());
    app::clipboard::set_context(started.wake);

    SessionEnds ends;
    listen_for_session_ends(ends, started);
    // The host outlives the App, which holds its context without owning it.
    std::shared_ptr<app::FrameContext> ctx(std::shared_ptr<void>(), &host.context());
    app::AppLinks links{.runtime = started.runtime->executor(), .ctx = ctx, .requests = std::move(started.receiver)};
    links.wake = started.wake.as_callable();
    links.remote_requests = started.requests;
    auto desk = std::make_shared<app::AnswerDesk>(started.runtime->executor());
    desk->videos = app::media::video_lookups_side({.runtime = started.runtime});
    links.on_request = requests_of(std::move(desk));
    // Building the App is our own code: the watch does not count it.
    first_frame_watch().enter_own_code();
    slow_start_test();
    auto app = app::App::create(std::move(links), std::move(started.list),
                                started_with_session ? app::StartMode::Hidden : app::StartMode::Normal);
    first_frame_watch().leave_own_code();
    app->engine_runtime = started.runtime;
    // A renderer that fails for good starts a fresh copy: the list goes
    // to the disk before this process ends.
    const std::thread::id window_thread = std::this_thread::get_id();
    set_save_before_relaunch([&app, saver = app->list_saver(), window_thread] {
        if (std::this_thread::get_id() == window_thread && app) {
            app->finish_held_adds();
            app->save_list_now();
        }
        if (saver) saver->wait_idle(std::chrono::steady_clock::now() + relaunch_save_limit);
    });
    // The server gone, the window's connection fails in the middle of a
    // frame or an event poll; the run ends right there, its list saved.
    platform::x11::end_run_on_loss(static_cast<Display*>(x11_display()),
                                   [&app] { app::end_with_lost_display(app.get()); });
    Ending ending;
    if (started.channel_failure) tell_and_end(*app, ending, *started.channel_failure);
    ends.slot.set([&app](app::SessionEndReason reason) { app::end_with_session(app.get(), reason); });
    app->tray.covered = [] { return static_cast<app::tray::Covered>(win32::main_window_covered()); };
    app::set_taskbar_share_sink([](std::optional<double> share) {
        win32::set_window_progress(main_window_title(), share ? 1 : 0, share.value_or(0));
    });
    // View -> Draw with: the next start tries the road chosen afresh.
    app->renderer_chosen = [](model::Backend backend) {
        FailureRecords records(ipc::data_dir(), renderer_failures());
        if (backend == model::Backend::Direct3d) {
            records.forget_glx_failures();
        } else {
            records.forget_opengl_failures();
        }
    };
    FrameBody update = main_pass ? main_pass(*app, host, started.wake) : FrameBody([&app](Ui&) { app->update({}); });

    const auto outcome = host.run({
        .logic =
            [&app, &host] {
                first_frame_watch().enter_own_code();
                app->run_command();
                // Within the frame, whose stamp the watchdog reads.
                gl_stall_test(host);
                first_frame_watch().leave_own_code();
            },
        .update =
            [&update](Ui& pass) {
                first_frame_watch().enter_own_code();
                update(pass);
                first_frame_watch().leave_own_code();
            },
        .close_asked = [&app] { app->close_asked(); },
        .keep_running =
            [&app, &ends, &host, &ending] {
                notice_first_frame(host);
                return keep_running(*app, ends, ending);
            },
        // The main window's frame ends once it is drawn.
        .after_draw =
            [](WindowId id, int, int) {
                if (id == main_window_id) crash::check_frame_end();
            },
        .still = [&app] { return app->frame_still(); },
        // GLX's reset status is a loss of reason "Unknown"; EGL's ends the run.
        .card_reset =
            [] {
                if (drawing_with_glx() == true) {
                    on_device_lost("Unknown", "the driver reset the context", ipc::data_dir());
                }
            },
    });
    // A run the lost server ended: nothing of the window may be touched.
    if (platform::x11::display_lost()) app::end_with_lost_display(app.get());
    if (!ending.saved) {
        if (auto saved = app->end_session(); !saved) {
            print_error(app::list_not_saved_text(saved.error(), false));
            ending.failed = true;
        }
    }
    set_save_before_relaunch({});
    platform::x11::end_run_on_loss(nullptr, {});
    app.reset();
    if (!outcome) {
        log()->error("the window ended: {}", outcome.error().user_text());
        print_error(outcome.error().user_text());
    }
    app::notify_monitor_closing();
    started.runtime.reset();
    return outcome && !ending.failed ? ended : ended_with_error;
}

}  // namespace

int run_windowed(std::span<const std::string> arguments, const MainPassMaker& main_pass) {
    // `--data` names the instance a start hands its request to, as it names
    // the window-less one; the request itself never holds it.
    if (auto data = app::headless::option_value(arguments, "data", "QRV_DATA_DIR")) ipc::set_data_dir(*data);
    const std::vector<std::string> request = app::headless::without_option(arguments, "data");
    auto role = app::take_start_role(request);
    if (role.exit_code) return *role.exit_code;
    app::cleanup_after_update(*ipc::data_dir());

    // A missing display is no renderer's failure: it is told before any
    // attempt, and nothing is recorded.
    if (auto display = WindowHost::display_reachable(); !display) {
        role.lock.reset();
        print_error(display.error().user_text());
        std::fputs((i18n::tr("Run harvel --headless to download without a window.") + "\n").c_str(), stderr);
        return ended_with_error;
    }
    // The desktop's look is first read while the renderer starts: the
    // first frame's colours wait for that reading.
    app::lookwatch::look_watches();
    const auto start_up = app::start_up_request(request);
    const bool started_with_session = start_up && start_up->startup;
    // A long list opens with its first rows; the others arrive meanwhile.
    auto started = app::start_instance(*ipc::data_dir(), "", start_up, app::arrival::rows_before_window);
    const model::Settings& read_settings = started.list.settings;
    app::start_crash_reports(*ipc::data_dir(),
                             app::build_session(read_settings.language.value_or("system"),
                                                read_settings.dark_mode_support),
                             started_with_session);
    // The file-type icons' database is read off the window thread; rows
    // show the generic icon until then.
    themeicons::defer_type_database();
    app::launch::spawn_named("type database", [] { themeicons::load_type_database(); });
    const BackendChoice choice = choose_renderer(started.list.settings, arguments);
    const double scale = interface_scale(started.list.settings.interface_size);
    FailureRecords records(ipc::data_dir(), renderer_failures());
    const model::Settings& settings = started.list.settings;
    // The window opens at the desktop's text size: its size in points is
    // drawn at the interface size's zoom times the text's scale.
    const auto describe = [&] {
        const float text = first_desktop_text_size().value_or(theme::classic_theme().sizes.font_dialog);
        theme::set_desktop_text_size(text);
        const double drawn = scale * theme::desktop_text_scale();
        logging::logger("harvel::app")->info("desktop text {:.1f} points: drawn at {}%", text, std::lround(drawn * 100));
        return describe_main_window(settings, drawn, started_with_session);
    };
    auto opened = open_on_a_renderer(choice, describe, scale, records);
    if (!opened) {
        print_error(opened.error().user_text());
        started.runtime.reset();
        role.lock.reset();
        return ended_with_error;
    }
    // The text follows the desktop's from the first frame on.
    theme::set_desktop_text_reader(&desktop_text_size);
    const int code = run_instance(*opened->host, std::move(started), started_with_session, main_pass);
    opened->host.reset();
    role.lock.reset();
    return code;
}

}  // namespace harvel::ui::host
