#include "ui/host/window/window_description.h"

#include <utility>

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

namespace harvel::ui::host {

float primary_content_scale() {
    float x = 1;
    float y = 1;
    if (GLFWmonitor* monitor = glfwGetPrimaryMonitor()) glfwGetMonitorContentScale(monitor, &x, &y);
    return x > 0 ? x : 1;
}

Size desktop_size(double width, double height, double pixels_per_point) {
    const double per_unit = pixels_per_point / primary_content_scale();
    return {width * per_unit, height * per_unit};
}

WindowDescription app_viewport() {
    WindowDescription description;
    description.app_id = "harvel";
    return description;
}

WindowDescription popup_viewport(std::string title) {
    WindowDescription description = app_viewport();
    description.title = std::move(title);
    description.decorated = false;
    description.resizable = false;
    description.taskbar = false;
    description.floating = true;
    description.active = false;
    description.popup = true;
    return description;
}

}  // namespace harvel::ui::host
