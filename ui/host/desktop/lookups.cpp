/*
 * Finds the program's own windows by title or X id and answers questions about them and the
 * monitors. Dock progress passes through one TaskbarProgress per thread, which sends by way of
 * set_taskbar_progress(); that looks the window up again by id, since it may be gone by then.
 */
#include "ui/host/desktop/lookups.h"

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#include <vector>

#include "i18n/ui_locale.h"
#include "platform/desktop/launcher_entry.h"
#include "platform/frames/taskbar_progress.h"
#include "platform/x11/x11_frames.h"
#include "ui/host/window/main_window.h"
#include "ui/host/window/own_windows.h"
#include "ui/host/window/x11_window.h"

namespace harvel::ui::host::win32 {
namespace {

using platform::win32::TaskbarProgress;

GLFWwindow* own_by_x_id(unsigned long id) {
    for (GLFWwindow* window : own_windows()) {
        if (x11_window(window) == id) return window;
    }
    return nullptr;
}

// A window that is gone, or not ours, has nothing to show: done.
bool set_taskbar_progress(TaskbarProgress::Window window, bool shown, std::uint32_t value) {
    if (!own_by_x_id(static_cast<unsigned long>(window))) return true;
    // The value counts thousandths: 250 goes out as 0.25.
    return platform::desktop::post_launcher_progress(value / 1000.0, shown);
}

TaskbarProgress& main_progress() {
    thread_local TaskbarProgress progress(set_taskbar_progress);
    return progress;
}

// Two lists in step: the same index names the same monitor in both, which work_area_at() relies
// on.
struct Monitors {
    std::vector<GLFWmonitor*> handles;
    std::vector<ScreenRect> rects;
};

Monitors monitors() {
    Monitors found;
    int count = 0;
    GLFWmonitor** list = glfwGetMonitors(&count);
    for (int i = 0; i < count; ++i) {
        int x = 0;
        int y = 0;
        glfwGetMonitorPos(list[i], &x, &y);
        const GLFWvidmode* mode = glfwGetVideoMode(list[i]);
        // A monitor without a video mode has no size to compare, so it is left out of both lists.
        if (!mode) continue;
        found.handles.push_back(list[i]);
        found.rects.push_back({.left = x, .top = y, .right = x + mode->width, .bottom = y + mode->height});
    }
    return found;
}

}  // namespace

// Falls through to the other windows when the title is the main one but no main window exists. The
// last search runs only if dropping the marks changed the title, as it would otherwise repeat the
// one before.
GLFWwindow* find_own_window(std::string_view title) {
    if (title == main_window_title()) {
        if (GLFWwindow* main = main_glfw_window()) return main;
    }
    if (GLFWwindow* window = own_window_titled(title)) return window;
    const std::string shown = i18n::drop_isolates_for_ltr(title);
    return shown == title ? nullptr : own_window_titled(shown);
}

void* x_display() { return x11_display(); }

unsigned long x_window(GLFWwindow* window) { return host::x11_window(window); }

// The window is set before the value, so that the value goes to the right one; a null window
// clears the target.
void main_taskbar_progress(GLFWwindow* window, int kind, double fraction) {
    main_progress().set_window(window ? std::optional<TaskbarProgress::Window>(x_window(window)) : std::nullopt);
    main_progress().set(kind, fraction);
}

// A title that matches no window leaves the progress as it was.
void set_window_progress(std::string_view title, int kind, double fraction) {
    if (GLFWwindow* window = find_own_window(title)) main_taskbar_progress(window, kind, fraction);
}

// The ids of our own windows go along so that they can be told from another program's.
int main_window_covered() {
    GLFWwindow* main = main_glfw_window();
    if (!main) return 2;
    std::vector<unsigned long> own;
    for (GLFWwindow* window : own_windows()) own.push_back(x_window(window));
    return platform::x11::main_window_covered(x_display(), x_window(main), own);
}

std::optional<ScreenRect> work_area_at(int x, int y) {
    const Monitors found = monitors();
    // No answer means there is no monitor to choose from, and the caller then gets nothing.
    const auto at = platform::win32::monitor_at(x, y, found.rects);
    if (!at) return std::nullopt;
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    glfwGetMonitorWorkarea(found.handles[*at], &left, &top, &width, &height);
    if (width <= 0 || height <= 0) return std::nullopt;
    return ScreenRect{.left = left, .top = top, .right = left + width, .bottom = top + height};
}

}  // namespace harvel::ui::host::win32
