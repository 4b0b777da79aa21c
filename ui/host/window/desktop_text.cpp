#include "ui/host/window/desktop_text.h"

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#include "app/watch/system_look_watch.h"
#include "platform/look/desktop_text.h"

namespace harvel::ui::host {

std::optional<float> desktop_text_size() {
    platform::DesktopTextReadings readings;
    if (const auto look = app::lookwatch::system_look_watch()->read()) {
        readings.xsettings_font = look->xsettings_font;
        readings.xsettings_dpi = look->xsettings_dpi;
        readings.portal_font = look->font_name;
        readings.portal_text_scale = look->text_scale;
    }
    float x = 1;
    float y = 1;
    if (GLFWmonitor* monitor = glfwGetPrimaryMonitor()) glfwGetMonitorContentScale(monitor, &x, &y);
    readings.content_dpi = 96.0 * (x > 0 ? x : 1);
    const auto size = platform::desktop_text_size(readings);
    if (!size) return std::nullopt;
    return static_cast<float>(*size);
}

}  // namespace harvel::ui::host
