#pragma once
// How a window-less run is told to stop: SIGINT, SIGTERM and SIGHUP (the
// last one not when the run started with it ignored, as under nohup) set
// the stop flag and wake the loop; a second signal while the run stops
// ends the process at once with code 1. When the signals cannot be
// listened for, the flag is set at once, so such a run stops right away.

#include <asio/io_context.hpp>
#include <atomic>
#include <memory>

#include "app/wake/wake.h"

namespace harvel::app::headless {

struct StopState {
    std::atomic<bool> stop{false};
    // A signal has come; the next one ends the process at once.
    std::atomic<bool> signalled{false};
    // The first signal's number (0 while none came): a windowed run tells
    // a Quit from the end of the session by it.
    std::atomic<int> first_signal{0};
};

// The watch lives on `runtime` until the process ends or the runtime stops.
void watch_stop_signals(asio::io_context& runtime, std::shared_ptr<StopState> state, WakeFunction wake);

// True when SIGHUP was ignored when the process started.
bool hangup_ignored();

}  // namespace harvel::app::headless
