#include "platform/x11/x11_frames.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/frames/screen_rects.h"
#include "platform/x11/error_trap.h"

namespace harvel::platform::x11 {
namespace {

// A walk of the stacking list stops here, whatever the window manager lists.
constexpr unsigned long most_stacked = 4096;
// EWMH: the request comes from a normal application.
constexpr long source_application = 1;

Display* dpy(XDisplay display) { return static_cast<Display*>(display); }

Atom atom(Display* display, std::string_view name) {
    return XInternAtom(display, std::string(name).c_str(), False);
}

template <typename T>
std::vector<T> read_list(Display* display, Window window, Atom property, Atom type) {
    Atom actual = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    std::vector<T> values;
    if (XGetWindowProperty(display, window, property, 0, static_cast<long>(most_stacked), False, type, &actual,
                           &format, &count, &after, &data) == Success &&
        data != nullptr) {
        if (actual == type && format == 32) {
            const auto* longs = reinterpret_cast<const unsigned long*>(data);  // format 32 comes as longs
            values.reserve(count);
            for (unsigned long i = 0; i < count; ++i) values.push_back(static_cast<T>(longs[i]));
        }
        XFree(data);
    }
    return values;
}

std::vector<Atom> states_of(Display* display, Window window) {
    return read_list<Atom>(display, window, atom(display, "_NET_WM_STATE"), XA_ATOM);
}

// ICCCM's WM_STATE: absent or 0 withdrawn, 1 normal, 3 iconic.
long wm_state(Display* display, Window window) {
    const Atom property = atom(display, "WM_STATE");
    auto values = read_list<long>(display, window, property, property);
    return values.empty() ? 0 : values.front();
}

void send_to_root(Display* display, Window window, Atom type, std::initializer_list<long> data) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = type;
    event.xclient.format = 32;
    int i = 0;
    for (long value : data) event.xclient.data.l[i++] = value;
    XSendEvent(display, DefaultRootWindow(display), False, SubstructureRedirectMask | SubstructureNotifyMask,
               &event);
}

void set_cardinal(Display* display, Window window, std::string_view name, unsigned long value) {
    XChangeProperty(display, window, atom(display, name), XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&value), 1);
}

win32::ScreenRect rect_of(Display* display, Window window) {
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(display, window, &attributes)) return {};
    int x = 0;
    int y = 0;
    Window child = None;
    XTranslateCoordinates(display, window, attributes.root, 0, 0, &x, &y, &child);
    return {.left = x, .top = y, .right = x + attributes.width, .bottom = y + attributes.height};
}

bool ours(Display* display, Window window, std::span<const XWindow> own_windows) {
    if (std::ranges::find(own_windows, window) != own_windows.end()) return true;
    auto pid = read_list<long>(display, window, atom(display, "_NET_WM_PID"), XA_CARDINAL);
    return !pid.empty() && pid.front() == static_cast<long>(::getpid());
}

}  // namespace

void set_transient_for(XDisplay display, XWindow window, XWindow owner) {
    XSetTransientForHint(dpy(display), window, owner);
    XFlush(dpy(display));
}

void set_window_type(XDisplay display, XWindow window, WindowType type) {
    Display* d = dpy(display);
    const char* name = type == WindowType::dialog       ? "_NET_WM_WINDOW_TYPE_DIALOG"
                       : type == WindowType::popup_menu ? "_NET_WM_WINDOW_TYPE_POPUP_MENU"
                                                        : "_NET_WM_WINDOW_TYPE_UTILITY";
    const Atom value = atom(d, name);
    XChangeProperty(d, window, atom(d, "_NET_WM_WINDOW_TYPE"), XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&value), 1);
    XFlush(d);
}

void change_states(XDisplay display, XWindow window, std::span<const std::string_view> states, bool on) {
    Display* d = dpy(display);
    const Atom property = atom(d, "_NET_WM_STATE");
    if (wm_state(d, window) == 0) {
        // Not managed yet: the window manager reads the property when it maps the window.
        std::vector<Atom> now = states_of(d, window);
        for (std::string_view name : states) {
            const Atom state = atom(d, name);
            const bool there = std::ranges::find(now, state) != now.end();
            if (on && !there) now.push_back(state);
            if (!on && there) std::erase(now, state);
        }
        std::vector<long> values(now.begin(), now.end());
        XChangeProperty(d, window, property, XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(values.data()), static_cast<int>(values.size()));
    } else {
        for (std::string_view name : states) {
            send_to_root(d, window, property,
                         {on ? 1L : 0L, static_cast<long>(atom(d, name)), 0L, source_application});
        }
    }
    XFlush(d);
}

bool has_state(XDisplay display, XWindow window, std::string_view state) {
    Display* d = dpy(display);
    const auto now = states_of(d, window);
    return std::ranges::find(now, atom(d, state)) != now.end();
}

void set_theme_variant(XDisplay display, XWindow window, bool dark) {
    Display* d = dpy(display);
    const std::string_view value = dark ? "dark" : "light";
    XChangeProperty(d, window, atom(d, "_GTK_THEME_VARIANT"), atom(d, "UTF8_STRING"), 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(value.data()), static_cast<int>(value.size()));
    XFlush(d);
}

bool has_popup_mark(XDisplay display, XWindow window) {
    Display* d = dpy(display);
    auto mark = read_list<long>(d, window, atom(d, "_QRV_POPUP"), XA_CARDINAL);
    return !mark.empty() && mark.front() == 1;
}

void set_popup_mark(XDisplay display, XWindow window) {
    set_cardinal(dpy(display), window, "_QRV_POPUP", 1);
    XFlush(dpy(display));
}

void refuse_focus(XDisplay display, XWindow window) {
    Display* d = dpy(display);
    XWMHints* hints = XGetWMHints(d, window);
    XWMHints fresh{};
    XWMHints* target = hints ? hints : &fresh;
    target->flags |= InputHint;
    target->input = False;
    XSetWMHints(d, window, target);
    if (hints) XFree(hints);
    set_user_time_zero(display, window);
}

void set_user_time_zero(XDisplay display, XWindow window) {
    set_cardinal(dpy(display), window, "_NET_WM_USER_TIME", 0);
    XFlush(dpy(display));
}

void keep_position(XDisplay display, XWindow window, int x, int y) {
    Display* d = dpy(display);
    XSizeHints* hints = XAllocSizeHints();
    if (!hints) return;
    long supplied = 0;
    XGetWMNormalHints(d, window, hints, &supplied);
    hints->flags |= USPosition | PPosition;
    hints->x = x;
    hints->y = y;
    XSetWMNormalHints(d, window, hints);
    XFree(hints);
    XFlush(d);
}

void begin_move_resize(XDisplay display, XWindow window, int x_root, int y_root, long direction, int button) {
    Display* d = dpy(display);
    XUngrabPointer(d, CurrentTime);
    send_to_root(d, window, atom(d, "_NET_WM_MOVERESIZE"), {x_root, y_root, direction, button, source_application});
    XFlush(d);
}

void show_window_menu(XDisplay display, XWindow window, int x_root, int y_root) {
    Display* d = dpy(display);
    XUngrabPointer(d, CurrentTime);
    // The core pointer: device 0 asks for whichever device the window manager follows.
    send_to_root(d, window, atom(d, "_GTK_SHOW_WINDOW_MENU"), {0L, x_root, y_root});
    XFlush(d);
}

bool is_viewable(XDisplay display, XWindow window) {
    XWindowAttributes attributes{};
    ErrorTrap trap(dpy(display));
    return XGetWindowAttributes(dpy(display), window, &attributes) && attributes.map_state == IsViewable;
}

bool is_iconic(XDisplay display, XWindow window) { return wm_state(dpy(display), window) == IconicState; }

std::optional<std::array<long, 4>> frame_extents(XDisplay display, XWindow window) {
    Display* d = dpy(display);
    const auto values = read_list<long>(d, window, atom(d, "_NET_FRAME_EXTENTS"), XA_CARDINAL);
    if (values.size() < 4) return std::nullopt;
    return std::array<long, 4>{values[0], values[1], values[2], values[3]};
}

bool is_hidden(XDisplay display, XWindow window) {
    return !is_viewable(display, window) && !is_iconic(display, window);
}

bool is_active(XDisplay display, XWindow window) {
    Display* d = dpy(display);
    auto active = read_list<Window>(d, DefaultRootWindow(d), atom(d, "_NET_ACTIVE_WINDOW"), XA_WINDOW);
    return !active.empty() && active.front() == window;
}

Raise raise_without_activating(XDisplay display, XWindow window) {
    if (is_hidden(display, window)) return Raise::absent;
    if (has_state(display, window, "_NET_WM_STATE_ABOVE") || is_iconic(display, window) ||
        is_active(display, window))
        return Raise::not_raised;
    constexpr std::string_view above[] = {"_NET_WM_STATE_ABOVE"};
    change_states(display, window, above, true);
    change_states(display, window, above, false);
    return Raise::raised;
}

int main_window_covered(XDisplay display, XWindow window, std::span<const XWindow> own_windows) {
    Display* d = dpy(display);
    ErrorTrap trap(d);
    const auto stacking =
        read_list<Window>(d, DefaultRootWindow(d), atom(d, "_NET_CLIENT_LIST_STACKING"), XA_WINDOW);
    const auto at = std::ranges::find(stacking, window);
    if (at == stacking.end()) return 2;
    const win32::ScreenRect main = rect_of(d, window);
    if (trap.failed()) return 2;
    std::vector<win32::WindowAbove> above;
    const Atom on_top = atom(d, "_NET_WM_STATE_ABOVE");
    for (auto it = at + 1; it != stacking.end(); ++it) {
        const Window other = *it;
        XWindowAttributes attributes{};
        const bool viewable = XGetWindowAttributes(d, other, &attributes) && attributes.map_state == IsViewable;
        const auto states = states_of(d, other);
        const bool skipped = !viewable || std::ranges::find(states, on_top) != states.end() || ours(d, other, own_windows);
        above.push_back({.rect = skipped ? win32::ScreenRect{} : rect_of(d, other), .skipped = skipped});
    }
    return win32::covered_by(main, above);
}

}  // namespace harvel::platform::x11
