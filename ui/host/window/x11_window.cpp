#include "ui/host/window/x11_window.h"

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>
#define GLFW_EXPOSE_NATIVE_X11
#include <GLFW/glfw3native.h>
#include <X11/Xutil.h>

#include <string_view>

#include "platform/x11/x11_frames.h"

namespace harvel::ui::host {

void* x11_display() { return glfwGetX11Display(); }

unsigned long x11_window(GLFWwindow* window) { return glfwGetX11Window(window); }

void set_skip_taskbar(GLFWwindow* window) {
    constexpr std::string_view skip[] = {"_NET_WM_STATE_SKIP_TASKBAR"};
    platform::x11::change_states(glfwGetX11Display(), glfwGetX11Window(window), skip, true);
}

void set_override_redirect(GLFWwindow* window) {
    Display* display = glfwGetX11Display();
    XSetWindowAttributes attributes{};
    attributes.override_redirect = True;
    XChangeWindowAttributes(display, glfwGetX11Window(window), CWOverrideRedirect, &attributes);
    // What a window manager or compositor reads of a menu it does not
    // manage: its type, and that it never takes the keyboard.
    platform::x11::set_window_type(display, glfwGetX11Window(window), platform::x11::WindowType::popup_menu);
    platform::x11::refuse_focus(display, glfwGetX11Window(window));
    platform::x11::set_popup_mark(display, glfwGetX11Window(window));
    XFlush(display);
}

void set_transient_for(GLFWwindow* window, GLFWwindow* owner) {
    platform::x11::set_transient_for(glfwGetX11Display(), glfwGetX11Window(window), glfwGetX11Window(owner));
}

}  // namespace harvel::ui::host
