/*
 * Gathers what the desktop says about its text size and has the platform code choose one size from
 * it. Both public functions share text_size_of and differ in how they get the look: one takes the
 * watch's current reading, the other waits for the first. GLFW must be running, as the primary
 * monitor's scale is one of the readings.
 */
#include "ui/host/window/desktop_text.h"

#include <cstdlib>

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#include "app/watch/system_look_watch.h"
#include "platform/look/desktop_text.h"

namespace harvel::ui::host {
namespace {

// QRV_TEST_TEXT_DEFAULT ("11px", "9"): the size where the desktop names
// none, in place of GTK's; the window tests keep their layouts' 11 pixels.
std::optional<platform::FontSize> unnamed_font() {
    // The variable is read once, on the first call; changing it later in the process has no
    // effect.
    static const std::optional<platform::FontSize> size = [] {
        const char* value = std::getenv("QRV_TEST_TEXT_DEFAULT");
        return value ? platform::font_size_of(value) : std::nullopt;
    }();
    return size;
}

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
    // A scale of 1.25 gives 120 dots per inch. Without a primary monitor x keeps its 1, and the
    // zero GLFW leaves after an error counts as 1 too, so the result is at least a usable 96.
    readings.content_dpi = 96.0 * (x > 0 ? x : 1);
    readings.unnamed_font = unnamed_font();
    return static_cast<float>(platform::desktop_text_size(readings));
}

}  // namespace

std::optional<float> desktop_text_size() { return text_size_of(app::lookwatch::system_look_watch()->read()); }

std::optional<float> first_desktop_text_size() {
    return text_size_of(app::lookwatch::system_look_watch()->read_first(app::lookwatch::first_look_wait));
}

}  // namespace harvel::ui::host
