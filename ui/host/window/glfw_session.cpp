/*
 * Starts GLFW on the X display named by DISPLAY and ties its end to a shared object. A failed
 * start returns an error with a readable reason, and no session exists then.
 */
#include "platform/x11/x11_display_services.h"
#include "ui/host/window/glfw_session.h"

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>
#include <X11/Xlib.h>

#include <cstdlib>

#include "platform/x11/lost_display.h"
#include "ui/host/window/x11_window.h"

namespace harvel::ui::host {

std::string display_failure() {
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr || *display == '\0') return "no X display (DISPLAY is not set)";
    const char* description = nullptr;
    glfwGetError(&description);
    std::string text = "no X display (" + std::string(display) + " cannot be opened)";
    if (description) text += ": " + std::string(description);
    return text;
}

std::expected<std::shared_ptr<GlfwSession>, HostError> GlfwSession::start() {
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr || *display == '\0') {
        return std::unexpected(HostError{.kind = HostErrorKind::EventLoop, .detail = display_failure()});
    }
    // A program with windows reaches the X server's clipboard, key grab,
    // idle time and text settings too.
    platform::x11::install_x11_display_services();
    // An init hint counts only when set before glfwInit.
    glfwInitHint(GLFW_JOYSTICK_HAT_BUTTONS, GLFW_FALSE);
    if (glfwInit() != GLFW_TRUE) {
        return std::unexpected(HostError{.kind = HostErrorKind::EventLoop, .detail = display_failure()});
    }
    // The connection exists only once glfwInit has succeeded, so the watch cannot be set up
    // earlier.
    platform::x11::watch_display(static_cast<Display*>(x11_display()));
    return std::shared_ptr<GlfwSession>(new GlfwSession());
}

// glfwTerminate ends GLFW for the whole process and destroys the windows still open, so window
// objects must be gone before the last session holder.
GlfwSession::~GlfwSession() { glfwTerminate(); }

}  // namespace harvel::ui::host
