/*
 * Compares a point with the area of each connected monitor, its position and current video mode,
 * until one holds it.
 */
#include "ui/host/window/monitors.h"

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

namespace harvel::ui::host {

bool point_on_monitor(double x, double y) {
    int count = 0;
    GLFWmonitor** monitors = glfwGetMonitors(&count);
    for (int at = 0; at < count; ++at) {
        int left = 0;
        int top = 0;
        glfwGetMonitorPos(monitors[at], &left, &top);
        const GLFWvidmode* mode = glfwGetVideoMode(monitors[at]);
        if (!mode) continue;
        // The right and bottom edges are left out, so a point at x 1600 belongs to the monitor
        // that starts there, not to the 1600 wide one before it.
        if (x >= left && x < left + mode->width && y >= top && y < top + mode->height) return true;
    }
    return false;
}

}  // namespace harvel::ui::host
