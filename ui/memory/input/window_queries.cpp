/*
 * Reads a window's state from the host's report in the frame's input; the foreground test instead
 * asks the platform through the X11 display, so it needs no input.
 */
#include "ui/memory/input/window_queries.h"

#include <algorithm>
#include <variant>

#include "platform/x11/foreground.h"
#include "ui/host/window/x11_window.h"

namespace harvel::ui::memory::ui_input {
namespace {

// The host's flags are plain bools, so `not_reported` never comes from here.
Reported flag(bool value) { return value ? Reported::yes : Reported::no; }

}  // namespace

Reported window_focus_state(const host::FrameInput& input) { return flag(input.window.focused); }
Reported window_maximized_state(const host::FrameInput& input) { return flag(input.window.maximized); }
bool window_minimized(const host::FrameInput& input) { return input.window.minimized; }
bool window_focused(const host::FrameInput& input) { return input.window.focused; }

// The close event stays in the input, so a later call in the frame finds it too.
bool close_requested(const host::FrameInput& input) {
    return std::any_of(input.events.begin(), input.events.end(),
                       [](const host::WindowEvent& event) { return std::holds_alternative<host::CloseEvent>(event); });
}

float pixels_per_point(const host::FrameInput& input) { return input.window.pixels_per_point; }

bool foreign_front() { return platform::foreground_is_foreign(host::x11_display()); }

}  // namespace harvel::ui::memory::ui_input
