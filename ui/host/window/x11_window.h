#pragma once
// What GLFW leaves out of a window on X11, set before the window is mapped
// (a window manager reads these only then): no taskbar button, a menu's
// override-redirect, the owner a dialog stays above. Also the X display and
// window ids, for the parts of the program that speak to X themselves.
// Xlib's headers stay in the .cpp: their macros clash with everything.

struct GLFWwindow;

namespace harvel::ui::host {

// The X11 Display* GLFW opened (as void*), and a window's id.
void* x11_display();
unsigned long x11_window(GLFWwindow* window);

void set_skip_taskbar(GLFWwindow* window);
// Override-redirect, typed a popup menu, refusing the focus.
void set_override_redirect(GLFWwindow* window);
void set_transient_for(GLFWwindow* window, GLFWwindow* owner);

}  // namespace harvel::ui::host
