/*
 * Turns pointer presses on a self-drawn caption into window actions, with the state between events
 * kept in the window's WindowRecords. Each frame stores its layout, and caption_press() tests the
 * pointer against it, then acts at once or, on the caption, only notes a pending drag.
 * caption_pointer_moved() hands that drag to the window manager once it passes the slack.
 * caption_release() ends what is left and tells whether the press was taken. Without a frame kind
 * or a layout a press goes to the program.
 */
#include "ui/host/desktop/caption_less.h"

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#include <cmath>
#include <tuple>

#include "platform/x11/x11_frames.h"
#include "ui/host/desktop/lookups.h"
#include "ui/host/desktop/window_looks.h"

namespace harvel::ui::host::win32 {
namespace {

namespace x11 = platform::x11;
using platform::win32::HitCode;
using platform::win32::PressButton;

// The main window sizes from a band this wide inside its edges.
constexpr double edge_points = 4;
// A press on the caption moves the window once the pointer goes this far
// (pixels), so that two clicks in place stay a double click.
constexpr double drag_slack = 4;
// X numbers the left button 1; the window manager is told which button holds the move or resize.
constexpr int primary_button = 1;

// One position in two systems: client pixels for the hit test and the drag slack, root pixels for
// the window manager and its menu.
struct Pointer {
    double x = 0;  // client pixels
    double y = 0;
    int x_root = 0;
    int y_root = 0;
};

// Prefers the position from the last pointer report and asks GLFW only before the first one.
Pointer pointer_of(GLFWwindow* window, const WindowRecords& records) {
    Pointer p;
    if (records.pointer) {
        std::tie(p.x, p.y) = *records.pointer;
    } else {
        glfwGetCursorPos(window, &p.x, &p.y);
    }
    int left = 0;
    int top = 0;
    glfwGetWindowPos(window, &left, &top);
    // Rounded down, not towards zero: with the window at 100, a pointer at -0.5 gives 99, outside
    // the window, where a plain cast would give 100.
    p.x_root = left + static_cast<int>(std::floor(p.x));
    p.y_root = top + static_cast<int>(std::floor(p.y));
    return p;
}

PressButton press_button(PointerButton button) {
    switch (button) {
        case PointerButton::Primary: return PressButton::primary;
        case PointerButton::Secondary: return PressButton::secondary;
        default: return PressButton::other;
    }
}

// The edge band follows the scale: 4 points at 1.5 pixels per point are 6 pixels. Only a sizable
// frame that GLFW also calls resizable is reported as such, so a plain frame has no resize edges.
HitCode hit_at(GLFWwindow* window, const WindowRecords& records, const Pointer& p, double pixels_per_point) {
    int width = 0;
    int height = 0;
    glfwGetWindowSize(window, &width, &height);
    const bool sizable = records.kind == FrameKind::sizable;
    const platform::win32::FrameGeometry geometry{
        .width = width,
        .height = height,
        .edge = static_cast<std::int32_t>(std::lround(edge_points * pixels_per_point)),
        .resizable = sizable && glfwGetWindowAttrib(window, GLFW_RESIZABLE) == GLFW_TRUE,
        .maximised = glfwGetWindowAttrib(window, GLFW_MAXIMIZED) == GLFW_TRUE};
    return platform::win32::frame_hit_test(static_cast<std::int32_t>(std::floor(p.x)),
                                           static_cast<std::int32_t>(std::floor(p.y)),
                                           records.layout ? &*records.layout : nullptr, geometry);
}

void toggle_maximised(GLFWwindow* window) {
    if (glfwGetWindowAttrib(window, GLFW_MAXIMIZED) == GLFW_TRUE) {
        glfwRestoreWindow(window);
    } else {
        glfwMaximizeWindow(window);
    }
}

}  // namespace

void set_caption_layout(GLFWwindow* window, const CaptionLayout& layout) { records_of(window).layout = layout; }

bool take_hide_request(GLFWwindow* window) {
    WindowRecords* records = find_records(window);
    return records && std::exchange(records->hide_request, false);
}

PressAction caption_press(GLFWwindow* window, PointerButton button, double pixels_per_point) {
    WindowRecords* records = find_records(window);
    if (!records || !records->kind || !records->layout) return PressAction::none;
    const Pointer p = pointer_of(window, *records);
    const HitCode hit = hit_at(window, *records, p, pixels_per_point);
    const PressButton which = press_button(button);
    bool double_click = false;
    // Only primary presses on the caption or the icon reach the double-click watch; the hit goes
    // along with the time and place.
    if (which == PressButton::primary && (hit == HitCode::caption || hit == HitCode::system_menu)) {
        double_click = records->clicks.press(platform::win32::DoubleClickWatch::Clock::now(),
                                             static_cast<std::int32_t>(p.x), static_cast<std::int32_t>(p.y), hit);
    }
    const platform::win32::PressOutcome outcome = platform::win32::caption_press(hit, which, double_click);
    const bool resizable = records->kind == FrameKind::sizable;
    switch (outcome.action) {
        case PressAction::none: return PressAction::none;
        // Nothing moves yet. The press is only remembered, so that a second click in place can
        // still become a double click.
        case PressAction::move:
            records->drag = PendingDrag{.x = p.x, .y = p.y, .x_root = p.x_root, .y_root = p.y_root};
            break;
        case PressAction::resize:
            x11::begin_move_resize(x_display(), x_window(window), p.x_root, p.y_root,
                                   *platform::win32::moveresize_direction(outcome), primary_button);
            break;
        case PressAction::window_menu:
            if (which == PressButton::primary) {
                // Under the icon, as a menu drops from it.
                int left = 0;
                int top = 0;
                // The layout is in client pixels and the menu takes root pixels, so the window's
                // position is added.
                glfwGetWindowPos(window, &left, &top);
                show_system_menu(window, left + records->layout->system_icon.left,
                                 top + records->layout->system_icon.bottom, resizable);
            } else {
                show_system_menu(window, p.x_root, p.y_root, resizable);
            }
            break;
        case PressAction::toggle_maximise: toggle_maximised(window); break;
        // Closing is left to the caller, who learns of it from the returned action; the press
        // still counts as taken.
        case PressAction::close: break;
    }
    // Reached for every outcome but `none`, so that caption_release() can claim the matching
    // release too.
    records->press_taken = true;
    return outcome.action;
}

void caption_pointer_moved(GLFWwindow* window, double x, double y) {
    WindowRecords* records = find_records(window);
    if (!records || !records->kind) return;
    // Stored before the drag is looked at, because the next caption_press() reads its position
    // from here.
    records->pointer = {x, y};
    if (!records->drag) return;
    // The button is already up although no release cleared the drag, so the drag is dropped
    // instead of starting a move.
    if (glfwGetMouseButton(window, GLFW_MOUSE_BUTTON_LEFT) != GLFW_PRESS) {
        records->drag.reset();
        return;
    }
    // The slack is measured on each axis alone: 4 by 4 pixels still waits, 5 by 0 starts the move.
    if (std::abs(x - records->drag->x) <= drag_slack && std::abs(y - records->drag->y) <= drag_slack) return;
    const PendingDrag drag = *records->drag;
    records->drag.reset();
    records->press_taken = false;  // the window manager takes the release
    // The move starts from where the button went down, not from where the slack ran out.
    x11::begin_move_resize(x_display(), x_window(window), drag.x_root, drag.y_root,
                           *platform::win32::moveresize_direction({.action = PressAction::move}), primary_button);
}

bool caption_release(GLFWwindow* window) {
    WindowRecords* records = find_records(window);
    if (!records) return false;
    records->drag.reset();
    return std::exchange(records->press_taken, false);
}

}  // namespace harvel::ui::host::win32
