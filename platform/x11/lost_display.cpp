#include "platform/x11/lost_display.h"

#include <X11/Xlib.h>

#include <atomic>
#include <cstdlib>
#include <utility>

namespace harvel::platform::x11 {
namespace {

std::atomic<bool> lost{false};

struct RunEnd {
    Display* display = nullptr;
    std::function<void()> end;
};

RunEnd& run_end() {
    static RunEnd kept;
    return kept;
}

int return_from_io_error(Display*) { return 0; }

// Returning from here, Xlib marks the connection dead instead of exiting.
void mark_lost(Display* display, void*) {
    lost.store(true);
    const RunEnd& kept = run_end();
    if (display != nullptr && display == kept.display && kept.end) {
        kept.end();
        std::_Exit(1);  // `end` may not return: nothing may touch the connection again
    }
}

}  // namespace

void watch_display(Display* display) {
    if (display == nullptr) return;
    XSetIOErrorHandler(return_from_io_error);
    XSetIOErrorExitHandler(display, mark_lost, nullptr);
}

bool display_lost() { return lost.load(); }

void end_run_on_loss(Display* display, std::function<void()> end) {
    run_end() = RunEnd{display, std::move(end)};
}

}  // namespace harvel::platform::x11
