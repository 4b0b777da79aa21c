#pragma once
// What a frame asks of its window's state, from the host's report of that
// window.

#include <optional>
#include <utility>
#include <vector>

#include "ui/host/frame/frame_input.h"
#include "ui/widgets/paint/painter.h"

namespace harvel::ui::memory::ui_input {

enum class Reported : std::uint8_t { yes, no, not_reported };

Reported window_focus_state(const host::FrameInput& input);
Reported window_maximized_state(const host::FrameInput& input);
bool window_minimized(const host::FrameInput& input);
bool window_focused(const host::FrameInput& input);
// The user asked to close the window (its close button or the system's).
bool close_requested(const host::FrameInput& input);
float pixels_per_point(const host::FrameInput& input);

// The window in front belongs to another program (false without a window
// system, or when that is unknown).
bool foreign_front();

}  // namespace harvel::ui::memory::ui_input
