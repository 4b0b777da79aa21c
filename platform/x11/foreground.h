#pragma once
// Whether the window in front belongs to another program: the window
// manager's _NET_ACTIVE_WINDOW on the root, that window's _NET_WM_PID
// (or, where it names none, as Xt programs don't, the process the X server
// knows behind it), compared with ours. False when there is no active
// window (a bare X server), its process is unknown, or without a display.
// The display is the window's own connection (the host's), read on the
// window thread.

namespace harvel::platform {

// `display` is an Xlib Display*, or none.
bool foreground_is_foreign(void* display);

// The lines one wheel notch scrolls. X11 has no such setting, so always 3;
// never "one screen at a time".
inline int wheel_scroll_lines() { return 3; }

// The system's own hit-testing of a drawn caption's Maximize button (hot,
// pressed): Windows' snap layouts only, so on X11 it stays (false, false).
struct MaximizeButtonState {
    bool hot = false;
    bool pressed = false;
};
inline MaximizeButtonState& maximize_button_state() {
    thread_local MaximizeButtonState state;
    return state;
}

}  // namespace harvel::platform
