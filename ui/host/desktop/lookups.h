#pragma once
// Finding the program's windows and asking about them: a window of ours by
// its title, its X ids, the dock's progress for the main window, whether
// another program's window covers the main window, and a monitor's work
// area. Whether the focused window belongs to another program is the
// platform's `foreground_is_foreign` (one function for every caller).
// Window thread only.

#include <optional>
#include <string_view>

#include "platform/frames/screen_rects.h"

struct GLFWwindow;

namespace harvel::ui::host::win32 {

using platform::win32::ScreenRect;

// The main window's title answers from the main window itself; any other
// title is compared exactly and whole, as given or as the window manager
// shows it (isolation marks of a left-to-right text dropped).
GLFWwindow* find_own_window(std::string_view title);

void* x_display();
unsigned long x_window(GLFWwindow* window);

// Kind 1 shows the fraction on the dock, any other kind takes it away;
// only changes go out.
void main_taskbar_progress(GLFWwindow* window, int kind, double fraction);
void set_window_progress(std::string_view title, int kind, double fraction);

// 0 covered, 1 not covered, 2 unknown.
int main_window_covered();

// The work area of the monitor holding the point, else of the nearest one.
std::optional<ScreenRect> work_area_at(int x, int y);

}  // namespace harvel::ui::host::win32
