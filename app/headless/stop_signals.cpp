/*
 * Turns stop signals into a flag and a wake for the loop. watch_stop_signals registers the
 * signals, and await_signal handles one and arms itself again, so that a second one can end the
 * process through stop_at_once.
 */
#include "app/headless/stop_signals.h"

#include <signal.h>

#include <asio/signal_set.hpp>
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "i18n/tr.h"
#include "logging/init_logging.h"
#include "logging/logger.h"

namespace harvel::app::headless {
namespace {

constexpr std::chrono::seconds log_flush_limit{2};
constexpr int stopped_at_once = 1;

void stop_at_once() {
    std::fputs((i18n::tr("Stopping at once: the last changes may be missing.") + "\n").c_str(), stderr);
    std::fflush(stderr);
    // Waits two seconds at most, so a stuck log can't hold up the end.
    logging::flush_log(log_flush_limit);
    // _Exit runs no destructors or exit handlers and need not flush streams, hence the flushes by
    // hand above.
    std::_Exit(stopped_at_once);
}

// One async_wait serves one signal. The handler holds the signal set, which keeps it alive while
// the wait is pending.
void await_signal(std::shared_ptr<asio::signal_set> signals, std::shared_ptr<StopState> state, WakeFunction wake) {
    signals->async_wait([signals, state, wake](const std::error_code& error, int number) {
        // The wait was cancelled, which is no request to stop.
        if (error == asio::error::operation_aborted) return;
        if (error) {
            logging::logger("harvel::headless")->warn("signals can't be listened for: {}", error.message());
        } else if (state->signalled.exchange(true)) {
            stop_at_once();
        } else {
            state->first_signal = number;
            logging::logger("harvel::headless")->info("stop asked by signal {}", number);
        }
        // Set before the wake, so the woken loop finds it. A failed wait comes here too, since a
        // run that can't hear signals should end.
        state->stop = true;
        wake.wake();
        if (!error) await_signal(signals, state, wake);
    });
}

}  // namespace

bool hangup_ignored() {
    struct sigaction current {};
    // With a null new action, sigaction only reads the current one.
    return ::sigaction(SIGHUP, nullptr, &current) == 0 && current.sa_handler == SIG_IGN;
}

void watch_stop_signals(asio::io_context& runtime, std::shared_ptr<StopState> state, WakeFunction wake) {
    // Asked before any signal is added, because adding SIGHUP would replace the ignored state and
    // a hangup would then stop a run under nohup.
    const bool with_hangup = !hangup_ignored();
    auto signals = std::make_shared<asio::signal_set>(runtime);
    std::error_code error;
    signals->add(SIGINT, error);
    if (!error) signals->add(SIGTERM, error);
    if (!error && with_hangup) signals->add(SIGHUP, error);
    if (error) {
        logging::logger("harvel::headless")->warn("signals can't be listened for: {}", error.message());
        state->stop = true;
        wake.wake();
        return;
    }
    await_signal(std::move(signals), std::move(state), std::move(wake));
}

}  // namespace harvel::app::headless
