#include "app/session/session_end.h"

#include <signal.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "app/core/app.h"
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
    return "ShutDown";
}

void SessionEndNotice::announce(SessionEndReason reason) {
    std::lock_guard lock(mutex_);
    reason_ = reason;
}

std::optional<SessionEndReason> SessionEndNotice::take() {
    std::lock_guard lock(mutex_);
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

void end_with_session(App* app, SessionEndReason reason) {
    if (app) app->on_session_end();
    logging::logger("harvel::app")->info("ending with the session ({})", session_end_reason_name(reason));
    if (auto monitor = crash::monitor_client()) monitor->send_closing();
    logging::flush_log(log_flush_limit);
    std::fflush(stdout);
    std::fflush(stderr);
    // The other threads still run: no destructor of this process may race them.
    std::_Exit(0);
}

}  // namespace harvel::app
