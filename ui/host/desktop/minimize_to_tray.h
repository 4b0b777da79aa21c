#pragma once
// Minimising the main window to the tray. X11 tells of a minimise only
// once the window is iconified, so nothing is swallowed: while the App
// says the tray's item is shown, an iconify of the main window becomes a
// request, which the App takes on its next tick and answers by hiding
// the window. Without a tray the window just iconifies and stays
// reachable from the taskbar. Window thread only.

struct GLFWwindow;

namespace harvel::ui::host::win32 {

// Each tick: `intercept` while minimising goes to the tray; true once for
// the iconifies since the previous call.
bool intercept_minimize(bool intercept);

// The native window's iconify report.
void window_iconified(GLFWwindow* window, bool iconified);

}  // namespace harvel::ui::host::win32
