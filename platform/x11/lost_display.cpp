#include "platform/x11/lost_display.h"

#include <X11/Xlib.h>

#include <atomic>

namespace harvel::platform::x11 {
namespace {

std::atomic<bool> lost{false};

int return_from_io_error(Display*) { return 0; }

// Returning from here, Xlib marks the connection dead instead of exiting.
void mark_lost(Display*, void*) { lost.store(true); }

}  // namespace

void watch_display(Display* display) {
    if (display == nullptr) return;
    XSetIOErrorHandler(return_from_io_error);
    XSetIOErrorExitHandler(display, mark_lost, nullptr);
}

bool display_lost() { return lost.load(); }

}  // namespace harvel::platform::x11
