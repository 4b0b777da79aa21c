#pragma once
// GLFW started on the X display: its connection, input method, keyboard
// tables and monitors. It ends when its last holder lets it go. A window
// host holds it; a start that tries a second context road after a first
// one failed hands the same session to the next host, when the process's
// GL variables stay as they were (GLX reads them once a display).

#include <expected>
#include <memory>
#include <string>

#include "ui/host/host_error.h"

namespace harvel::ui::host {

class GlfwSession {
public:
    // Without a display, why. One session at a time.
    static std::expected<std::shared_ptr<GlfwSession>, HostError> start();
    GlfwSession(const GlfwSession&) = delete;
    GlfwSession& operator=(const GlfwSession&) = delete;
    ~GlfwSession();

private:
    GlfwSession() = default;
};

// Why the X display could not be reached, with GLFW's last error.
std::string display_failure();

}  // namespace harvel::ui::host
