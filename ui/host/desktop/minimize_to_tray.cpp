/*
 * Keeps a switch and a request for each thread: iconifying the main window raises the request only
 * while the switch is on, and intercept_minimize() takes it, so several iconifies between two
 * calls count once.
 */
#include "ui/host/desktop/minimize_to_tray.h"

#include <utility>

#include "ui/host/window/own_windows.h"

namespace harvel::ui::host::win32 {
namespace {

struct MinimizeHook {
    bool intercept = false;
    bool requested = false;
};

MinimizeHook& hook() {
    thread_local MinimizeHook h;
    return h;
}

}  // namespace

bool intercept_minimize(bool intercept) {
    hook().intercept = intercept;
    return std::exchange(hook().requested, false);
}

void window_iconified(GLFWwindow* window, bool iconified) {
    if (iconified && hook().intercept && window == main_glfw_window()) hook().requested = true;
}

}  // namespace harvel::ui::host::win32
