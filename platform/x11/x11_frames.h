#pragma once
// The window manager's side of our windows, in EWMH and ICCCM terms: the
// owner a dialog stays above, window types and states, the dark or light
// variant the caption follows, popups that never take the focus, moving
// and sizing by the window manager from a drawn caption, its window menu,
// and raising without activating. Each call takes the X display and
// window id the window host exposes (as `void*` and `unsigned long`, so
// no caller includes Xlib); window thread only. Like the rest of the
// window looks these are fire-and-forget: a request the window manager
// ignores leaves the window as it was.

#include <array>
#include <optional>
#include <span>
#include <string_view>

namespace harvel::platform::x11 {

using XDisplay = void*;
using XWindow = unsigned long;

enum class WindowType : unsigned char { dialog, popup_menu, utility };

void set_transient_for(XDisplay display, XWindow window, XWindow owner);
void set_window_type(XDisplay display, XWindow window, WindowType type);

// _NET_WM_STATE atoms (such as "_NET_WM_STATE_SKIP_TASKBAR") turned on or
// off: written to the property while the window manager does not manage
// the window yet, asked of it by client message once it does.
void change_states(XDisplay display, XWindow window, std::span<const std::string_view> states, bool on);
bool has_state(XDisplay display, XWindow window, std::string_view state);

// _GTK_THEME_VARIANT, which window managers follow for the caption.
void set_theme_variant(XDisplay display, XWindow window, bool dark);

// The mark of a window already made a popup (_QRV_POPUP = 1).
bool has_popup_mark(XDisplay display, XWindow window);
void set_popup_mark(XDisplay display, XWindow window);

// Never given the focus: WM_HINTS input false and _NET_WM_USER_TIME 0 (a
// window manager does not focus a window mapped at user time 0).
void refuse_focus(XDisplay display, XWindow window);
void set_user_time_zero(XDisplay display, XWindow window);
// The window's place (root pixels) as one the window manager keeps: a
// window manager centres a dialog over its owner unless the position is
// marked as chosen. Before the window is first mapped.
void keep_position(XDisplay display, XWindow window, int x, int y);

// The window manager moves (direction 8) or sizes the window from the
// pointer at (x_root, y_root), as _NET_WM_MOVERESIZE asks; our implicit
// grab of the pressed button is let go first, so it can take the pointer.
void begin_move_resize(XDisplay display, XWindow window, int x_root, int y_root, long direction, int button);
// The window manager's own window menu (_GTK_SHOW_WINDOW_MENU), shown by
// those that know the message.
void show_window_menu(XDisplay display, XWindow window, int x_root, int y_root);

bool is_viewable(XDisplay display, XWindow window);
// _NET_FRAME_EXTENTS (left, right, top, bottom) as the window manager last
// set them, read without asking it; empty when it never set them.
std::optional<std::array<long, 4>> frame_extents(XDisplay display, XWindow window);
bool is_iconic(XDisplay display, XWindow window);
// Not viewable and not iconic.
bool is_hidden(XDisplay display, XWindow window);
bool is_active(XDisplay display, XWindow window);

enum class Raise : unsigned char { raised, not_raised, absent };
// Above the other normal windows without the focus: _NET_WM_STATE_ABOVE on,
// then off. A hidden window is absent; one always on top, iconic or active
// is not raised.
Raise raise_without_activating(XDisplay display, XWindow window);

// 0 covered by another program's window, 1 not covered, 2 unknown (no
// EWMH window manager, or it does not list ours).
int main_window_covered(XDisplay display, XWindow window, std::span<const XWindow> own_windows);

}  // namespace harvel::platform::x11
