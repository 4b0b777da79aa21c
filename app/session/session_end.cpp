/*
 * Ends a windowed run together with its desktop session. Both ends save through `save_at_end`
 * first, then log or print what happened, and leave through `end_at_once`, which doesn't return.
 * `SessionEndNotice` carries a reason from another thread to the window thread under its lock.
 */
#include "app/session/session_end.h"

#include <signal.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "app/core/app.h"
#include "app/session/list_not_saved.h"
#include "i18n/tr.h"
#include "crash/monitor_link.h"
#include "logging/init_logging.h"
#include "logging/logger.h"

namespace harvel::app {
namespace {

constexpr std::chrono::seconds log_flush_limit{2};

}  // namespace

std::string_view session_end_reason_name(SessionEndReason reason) {
    switch (reason) {
        case SessionEndReason::ShutDown: return "ShutDown";
        case SessionEndReason::SignOut: return "SignOut";
    }
    // Reached only by a value outside the enumerators; the switch has no default, so a compiler
    // can warn about a new one.
    return "ShutDown";
}

void SessionEndNotice::announce(SessionEndReason reason) {
    std::lock_guard lock(mutex_);
    reason_ = reason;
}

std::optional<SessionEndReason> SessionEndNotice::take() {
    std::lock_guard lock(mutex_);
    // Taking empties the slot, so one announcement is acted on once; of two announced before a
    // take, the later reason stays.
    return std::exchange(reason_, std::nullopt);
}

SignalAsk signal_ask(int signal_number) {
    switch (signal_number) {
        case SIGINT: return SignalAsk::Quit;
        case SIGTERM:
        case SIGHUP: return SignalAsk::EndSession;
        default: return SignalAsk::Nothing;
    }
}

namespace {

// The other threads still run: no destructor of this process may race them.
[[noreturn]] void end_at_once(int code) {
    if (auto monitor = crash::monitor_client()) monitor->send_closing();
    logging::flush_log(log_flush_limit);
    // `_Exit` runs no destructors or `atexit` handlers and need not flush stdio, so whatever is
    // still buffered has to go out before it.
    std::fflush(stdout);
    std::fflush(stderr);
    std::_Exit(code);
}

// No one is left to read a window: the lines go to standard error.
int save_at_end(App* app) {
    // With the App gone there is nothing left to save, which counts as success.
    if (!app) return 0;
    auto saved = app->on_session_end();
    if (saved) return 0;
    std::fputs(list_not_saved_text(saved.error(), false).c_str(), stderr);
    return 1;
}

}  // namespace

void end_with_session(App* app, SessionEndReason reason) {
    const int code = save_at_end(app);
    logging::logger("harvel::app")->info("ending with the session ({})", session_end_reason_name(reason));
    end_at_once(code);
}

void end_with_lost_display(App* app) {
    logging::logger("harvel::app")->error("the connection to the X server was lost: saving the list and ending");
    const int code = save_at_end(app);
    std::fputs((i18n::tr("Harvel lost its connection to the X server and ended.") + "\n").c_str(), stderr);
    if (code == 0) std::fputs((i18n::tr("The list is saved.") + "\n").c_str(), stderr);
    // The status is 1 even after a good save, because losing the display is itself the failure;
    // `code` decides only whether the saved line is printed.
    end_at_once(1);
}

}  // namespace harvel::app
