#include "platform/x11/foreground.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XRes.h>
#include <unistd.h>

#include <optional>

namespace harvel::platform {
namespace {

// The active window may go while we read it: its BadWindow is caught here
// instead of ending the process through Xlib's default handler.
thread_local bool trapped_error = false;
int trap_error(Display*, XErrorEvent*) {
    trapped_error = true;
    return 0;
}

class ErrorTrap {
public:
    explicit ErrorTrap(Display* display) : display_(display) {
        XSync(display_, False);
        trapped_error = false;
        previous_ = XSetErrorHandler(trap_error);
    }
    ErrorTrap(const ErrorTrap&) = delete;
    ErrorTrap& operator=(const ErrorTrap&) = delete;
    ~ErrorTrap() {
        XSync(display_, False);
        XSetErrorHandler(previous_);
    }

private:
    Display* display_;
    int (*previous_)(Display*, XErrorEvent*) = nullptr;
};

// A 32-bit property's first item.
std::optional<unsigned long> first_item(Display* display, Window window, const char* name, Atom type) {
    const Atom property = XInternAtom(display, name, True);
    if (property == None) return std::nullopt;
    Atom actual = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    const int status =
        XGetWindowProperty(display, window, property, 0, 1, False, type, &actual, &format, &count, &after, &data);
    std::optional<unsigned long> item;
    if (status == Success && !trapped_error && actual == type && format == 32 && count == 1 && data) {
        item = reinterpret_cast<unsigned long*>(data)[0];
    }
    if (data) XFree(data);
    return item;
}

// The process of the client that made the window, as the X server knows it
// (local clients only): for windows that don't name their process, such as
// those of Xt programs.
std::optional<unsigned long> owner_pid(Display* display, Window window) {
    int event_base = 0;
    int error_base = 0;
    if (!XResQueryExtension(display, &event_base, &error_base)) return std::nullopt;
    XResClientIdSpec asked{.client = window, .mask = XRES_CLIENT_ID_PID_MASK};
    long count = 0;
    XResClientIdValue* values = nullptr;
    if (XResQueryClientIds(display, 1, &asked, &count, &values) != Success || trapped_error) return std::nullopt;
    std::optional<unsigned long> pid;
    for (long i = 0; i < count && !pid; ++i) {
        const pid_t found = XResGetClientPid(&values[i]);
        if (found > 0) pid = static_cast<unsigned long>(found);
    }
    XResClientIdsDestroy(count, values);
    return pid;
}

}  // namespace

bool foreground_is_foreign(void* display_handle) {
    auto* display = static_cast<Display*>(display_handle);
    if (!display) return false;
    const ErrorTrap trap(display);
    const auto active = first_item(display, DefaultRootWindow(display), "_NET_ACTIVE_WINDOW", XA_WINDOW);
    if (!active || *active == None) return false;
    auto pid = first_item(display, static_cast<Window>(*active), "_NET_WM_PID", XA_CARDINAL);
    if (!pid || *pid == 0) pid = owner_pid(display, static_cast<Window>(*active));
    if (!pid || *pid == 0) return false;
    return static_cast<pid_t>(*pid) != ::getpid();
}

}  // namespace harvel::platform
