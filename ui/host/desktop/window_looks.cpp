/*
 * Gives the program's windows their frames, sizes and X11 hints, and notes in WindowRecords what
 * was applied so that repeated calls can skip it. The two style functions keep the window
 * manager's caption and fix the size; with_window() and place_window() go through
 * make_caption_less() for windows that draw their own. These four refuse a window that is not ours
 * before they touch its records. Popups and windows shown without focus follow a path of their
 * own.
 */
#include "ui/host/desktop/window_looks.h"

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#include <atomic>
#include <string_view>

#include "platform/offscreen/offscreen.h"
#include "platform/x11/x11_frames.h"
#include "ui/host/desktop/lookups.h"
#include "ui/host/window/own_windows.h"

namespace harvel::ui::host::win32 {
namespace {

namespace x11 = platform::x11;

constexpr std::string_view no_taskbar[] = {"_NET_WM_STATE_SKIP_TASKBAR"};
constexpr std::string_view popup_states[] = {"_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_SKIP_PAGER",
                                             "_NET_WM_STATE_ABOVE"};

// Unset until the first call; menus keep the last choice only.
std::atomic<int> menu_mode{-1};

// Asks first and sets only on a difference, so a repeated call changes nothing.
void set_attribute(GLFWwindow* window, int attribute, bool on) {
    const int value = on ? GLFW_TRUE : GLFW_FALSE;
    if (glfwGetWindowAttrib(window, attribute) != value) glfwSetWindowAttrib(window, attribute, value);
}

// X11 sizes are inner sizes: the window is sized once per new size, and a
// fixed one keeps it (the window manager reads min = max).
void fix_size(GLFWwindow* window, WindowRecords& records, InnerSize inner, double scale) {
    const PixelSize size = platform::win32::outer_size(inner, scale);
    set_attribute(window, GLFW_RESIZABLE, false);
    // Compared with the last size set here, not with the window's present one. An empty size is
    // neither applied nor remembered, so a proper one that follows still takes effect.
    if (records.fixed_size == size || size.width <= 0 || size.height <= 0) return;
    records.fixed_size = size;
    glfwSetWindowSize(window, size.width, size.height);
}

void variant(GLFWwindow* window, bool dark) {
    WindowRecords& records = records_of(window);
    if (records.dark_title == dark) return;
    records.dark_title = dark;
    x11::set_theme_variant(x_display(), x_window(window), dark);
}

// Owned by the main window: transient for it, without a taskbar button.
void own_dialog(GLFWwindow* window, WindowRecords& records) {
    GLFWwindow* main = main_glfw_window();
    // The main window cannot own itself. A recorded owner ends the repeats; until then each call
    // sets the hints again.
    if (!main || main == window || records.owner == main) return;
    x11::set_transient_for(x_display(), x_window(window), x_window(main));
    x11::change_states(x_display(), x_window(window), no_taskbar, true);
    x11::set_window_type(x_display(), x_window(window), x11::WindowType::dialog);
    // A window manager ties a dialog to its owner only while the owner is
    // mapped: one shown before it hears of the owner again later.
    if (x11::is_viewable(x_display(), x_window(main))) records.owner = main;
}

}  // namespace

bool style_dialog_window(GLFWwindow* window, InnerSize inner_size, bool light, double scale) {
    if (!is_own_window(window)) return false;
    variant(window, !light);
    WindowRecords& records = records_of(window);
    own_dialog(window, records);
    set_attribute(window, GLFW_DECORATED, true);
    fix_size(window, records, inner_size, scale);
    return true;
}

bool style_top_level_window(GLFWwindow* window, InnerSize inner_size, bool light, double scale) {
    if (!is_own_window(window)) return false;
    variant(window, !light);
    WindowRecords& records = records_of(window);
    // Without a kind caption_press() leaves every press to the program, as the window manager
    // draws the caption again.
    records.kind.reset();
    set_attribute(window, GLFW_DECORATED, true);
    fix_size(window, records, inner_size, scale);
    return true;
}

// The dialog frame's call (no menu entry) gives a dialog drawing its own
// caption the owned form; a progress window keeps its own button.
std::pair<bool, GLFWwindow*> with_window(GLFWwindow* window, InnerSize inner_size, double scale) {
    if (!is_own_window(window)) return {false, window};
    own_dialog(window, records_of(window));
    return place_window(window, inner_size, scale, std::nullopt);
}

std::pair<bool, GLFWwindow*> place_window(GLFWwindow* window, InnerSize inner_size, double scale,
                                          const std::optional<std::string>&) {
    if (!is_own_window(window)) return {false, window};
    // A plain frame has no edges to size from, which suits the fixed size set next.
    make_caption_less(window, FrameKind::plain);
    fix_size(window, records_of(window), inner_size, scale);
    return {true, window};
}

void make_caption_less(GLFWwindow* window, FrameKind kind) {
    records_of(window).kind = kind;
    set_attribute(window, GLFW_DECORATED, false);
    // An earlier fix_size() may have turned resizing off, so a sizable frame turns it on again; a
    // plain one leaves it as it is.
    if (kind == FrameKind::sizable) set_attribute(window, GLFW_RESIZABLE, true);
}

std::pair<bool, GLFWwindow*> set_main_caption_less(std::string_view title, bool on) {
    GLFWwindow* window = find_own_window(title);
    if (!window) return {false, nullptr};
    if (on) {
        make_caption_less(window, FrameKind::sizable);
        return {true, window};
    }
    set_attribute(window, GLFW_DECORATED, true);
    WindowRecords& records = records_of(window);
    records.kind.reset();
    records.caption_colour.reset();
    // Drops the layout and any pending drag, so that a press made on the drawn caption cannot
    // still turn into a move.
    forget_window(window);
    return {true, window};
}

void set_caption_color(GLFWwindow* window, std::uint32_t colour) {
    // Keeps the low 24 bits: 0xFF123456 is stored as 0x123456.
    records_of(window).caption_colour = colour & 0x00FFFFFFU;
}

bool set_dark_title_bar(std::string_view title, bool dark) {
    GLFWwindow* window = find_own_window(title);
    return window && set_dark_title_bar(window, dark);
}

bool set_dark_title_bar(GLFWwindow* window, bool dark) {
    if (!is_own_window(window)) return false;
    variant(window, dark);
    return true;
}

void set_menu_dark_mode(bool dark) { menu_mode.exchange(dark ? 2 : 3); }

void show_system_menu(GLFWwindow* window, int x, int y, bool) {
    x11::show_window_menu(x_display(), x_window(window), x, y);
}

bool make_popup(GLFWwindow* window, bool activatable) {
    if (!window) return false;
    void* display = x_display();
    const unsigned long id = x_window(window);
    // The mark sits on the X window itself, so the setup runs once per window. False can therefore
    // mean that the window already is a popup, not only that there is none.
    if (x11::has_popup_mark(display, id)) return false;
    x11::set_popup_mark(display, id);
    x11::set_window_type(display, id, activatable ? x11::WindowType::utility : x11::WindowType::popup_menu);
    x11::change_states(display, id, popup_states, true);
    set_attribute(window, GLFW_DECORATED, false);
    // A popup that must not take the focus is kept from it twice, by GLFW when it is shown and by
    // the X hint afterwards. The record lets no_activate_own_windows() pass it over.
    if (!activatable) {
        glfwSetWindowAttrib(window, GLFW_FOCUS_ON_SHOW, GLFW_FALSE);
        x11::refuse_focus(display, id);
        records_of(window).refused_focus = true;
    }
    return true;
}

void show_without_activating(GLFWwindow* window) {
    if (!is_own_window(window)) return;
    // Both settings have to come before the window is shown: GLFW reads its flag on showing, and a
    // window manager looks at the user time when the window is mapped, where zero asks for no
    // focus.
    glfwSetWindowAttrib(window, GLFW_FOCUS_ON_SHOW, GLFW_FALSE);
    x11::set_user_time_zero(x_display(), x_window(window));
    glfwShowWindow(window);
    // In offscreen mode the window is shown but not raised.
    if (!platform::offscreen_mode()) raise_without_activating(window);
}

Raise raise_without_activating(GLFWwindow* window) {
    if (!is_own_window(window)) return Raise::absent;
    switch (x11::raise_without_activating(x_display(), x_window(window))) {
        case x11::Raise::raised: return Raise::raised;
        case x11::Raise::not_raised: return Raise::not_raised;
        case x11::Raise::absent: return Raise::absent;
    }
    // Reached only for a value outside the enumerators.
    return Raise::absent;
}

// A window that is not ours counts as not hidden.
bool is_hidden(GLFWwindow* window) { return is_own_window(window) && x11::is_hidden(x_display(), x_window(window)); }

// Clears only what belongs to the caption's presses; the kind, owner, fixed size and title variant
// stay. Until a new layout arrives caption_press() answers `none`.
void forget_window(GLFWwindow* window) {
    WindowRecords* records = find_records(window);
    if (!records) return;
    records->layout.reset();
    records->hide_request = false;
    records->drag.reset();
}

void no_activate_own_windows() {
    for (GLFWwindow* window : own_windows()) {
        WindowRecords& records = records_of(window);
        // Windows already treated are skipped. One that is not visible is passed over without a
        // mark, so a later call still catches it once it is shown.
        if (records.refused_focus || !glfwGetWindowAttrib(window, GLFW_VISIBLE)) continue;
        records.refused_focus = true;
        x11::refuse_focus(x_display(), x_window(window));
    }
}

}  // namespace harvel::ui::host::win32
