/*
 * Answers the idle query over one X connection, opened on the first call and kept, with its
 * extension check, in a static used under its mutex.
 */
#include "platform/x11/idle_seconds.h"

#include <X11/Xlib.h>
#include <X11/extensions/scrnsaver.h>

#include <mutex>

#include "platform/x11/lost_display.h"

namespace harvel::platform {
namespace {

// The connection lives as long as the process; a display that could not be
// opened is not tried again.
struct IdleConnection {
    std::mutex mutex;
    Display* display = nullptr;
    bool has_extension = false;
    bool tried = false;
};

IdleConnection& connection() {
    static IdleConnection kept;
    return kept;
}

}  // namespace

std::optional<std::uint64_t> x11::screen_saver_idle_seconds() {
    IdleConnection& kept = connection();
    const std::lock_guard lock(kept.mutex);
    if (!kept.tried) {
        kept.tried = true;
        kept.display = XOpenDisplay(nullptr);
        // Comes before the extension query, so a server lost from here on sets the lost flag
        // instead of ending the process; null is ignored.
        x11::watch_display(kept.display);
        int event_base = 0;
        int error_base = 0;
        kept.has_extension = kept.display && XScreenSaverQueryExtension(kept.display, &event_base, &error_base);
    }
    // The lost flag covers every watched connection and is never cleared.
    if (!kept.display || !kept.has_extension || x11::display_lost()) return std::nullopt;
    XScreenSaverInfo* info = XScreenSaverAllocInfo();
    if (!info) return std::nullopt;
    std::optional<std::uint64_t> seconds;
    // The server counts milliseconds, rounded down here: 1999 gives 1. A failed query leaves the
    // result empty.
    if (XScreenSaverQueryInfo(kept.display, DefaultRootWindow(kept.display), info)) seconds = info->idle / 1000;
    XFree(info);
    return seconds;
}

}  // namespace harvel::platform
