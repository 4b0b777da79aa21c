#include "ui/host/window/desktop_text.h"

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#include "app/watch/system_look_watch.h"
#include "platform/look/desktop_text.h"

namespace harvel::ui::host {
namespace {

std::optional<float> text_size_of(const std::optional<platform::SystemLook>& look) {
    platform::DesktopTextReadings readings;
    if (look) {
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

}  // namespace

std::optional<float> desktop_text_size() { return text_size_of(app::lookwatch::system_look_watch()->read()); }

std::optional<float> first_desktop_text_size() {
    return text_size_of(app::lookwatch::system_look_watch()->read_first(app::lookwatch::first_look_wait));
}

}  // namespace harvel::ui::host
