#pragma once
// Whether a point of the X screen (pixels) lies on one of its monitors, as
// GLFW lists them. After glfwInit, window thread only.

namespace harvel::ui::host {

bool point_on_monitor(double x, double y);

}  // namespace harvel::ui::host
