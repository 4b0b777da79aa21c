#include "ui/host/window/own_windows.h"

#include <algorithm>

namespace harvel::ui::host {
namespace {

struct OwnWindow {
    GLFWwindow* window = nullptr;
    std::string title;
};

// Window thread only, like GLFW itself.
struct Table {
    std::vector<OwnWindow> windows;
    GLFWwindow* main = nullptr;
};

Table& table() {
    thread_local Table t;
    return t;
}

}  // namespace

void enter_own_window(GLFWwindow* window, std::string title) {
    leave_own_window(window);
    table().windows.push_back({.window = window, .title = std::move(title)});
}

void leave_own_window(GLFWwindow* window) {
    std::erase_if(table().windows, [window](const OwnWindow& own) { return own.window == window; });
    if (table().main == window) table().main = nullptr;
}

void mark_main_window(GLFWwindow* window) { table().main = window; }

GLFWwindow* main_glfw_window() { return table().main; }

GLFWwindow* own_window_titled(std::string_view title) {
    const Table& t = table();
    auto titled = [title](const OwnWindow& own) { return own.title == title; };
    auto main = std::ranges::find(t.windows, t.main, &OwnWindow::window);
    if (main != t.windows.end() && titled(*main)) return main->window;
    auto found = std::ranges::find_if(t.windows, titled);
    return found == t.windows.end() ? nullptr : found->window;
}

bool is_own_window(GLFWwindow* window) {
    return window && std::ranges::find(table().windows, window, &OwnWindow::window) != table().windows.end();
}

std::vector<GLFWwindow*> own_windows() {
    std::vector<GLFWwindow*> windows;
    for (const OwnWindow& own : table().windows) windows.push_back(own.window);
    return windows;
}

}  // namespace harvel::ui::host
