#pragma once
// The window thread's table of this program's own windows, by title: how
// the window looks and lookups find a window the way callers name it, and
// how other programs' windows are told from ours. Each native window is
// entered when made and leaves when destroyed; the main window is marked.

#include <string>
#include <string_view>
#include <vector>

struct GLFWwindow;

namespace harvel::ui::host {

void enter_own_window(GLFWwindow* window, std::string title);
void leave_own_window(GLFWwindow* window);
void mark_main_window(GLFWwindow* window);

GLFWwindow* main_glfw_window();
// The first own window whose title is exactly `title`, the main window first.
GLFWwindow* own_window_titled(std::string_view title);
bool is_own_window(GLFWwindow* window);
std::vector<GLFWwindow*> own_windows();

}  // namespace harvel::ui::host
