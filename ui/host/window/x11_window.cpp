#include "ui/host/window/x11_window.h"

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>
#define GLFW_EXPOSE_NATIVE_X11
#include <GLFW/glfw3native.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>

namespace harvel::ui::host {

void* x11_display() { return glfwGetX11Display(); }

unsigned long x11_window(GLFWwindow* window) { return glfwGetX11Window(window); }

void set_skip_taskbar(GLFWwindow* window) {
    Display* display = glfwGetX11Display();
    const Atom state = XInternAtom(display, "_NET_WM_STATE", False);
    const Atom skip = XInternAtom(display, "_NET_WM_STATE_SKIP_TASKBAR", False);
    XChangeProperty(display, glfwGetX11Window(window), state, XA_ATOM, 32, PropModeAppend,
                    reinterpret_cast<const unsigned char*>(&skip), 1);
    XFlush(display);
}

void set_override_redirect(GLFWwindow* window) {
    Display* display = glfwGetX11Display();
    XSetWindowAttributes attributes{};
    attributes.override_redirect = True;
    XChangeWindowAttributes(display, glfwGetX11Window(window), CWOverrideRedirect, &attributes);
    XFlush(display);
}

void set_transient_for(GLFWwindow* window, GLFWwindow* owner) {
    Display* display = glfwGetX11Display();
    XSetTransientForHint(display, glfwGetX11Window(window), glfwGetX11Window(owner));
    XFlush(display);
}

}  // namespace harvel::ui::host
