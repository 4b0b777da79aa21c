#pragma once
// What one frame of one window reads: the window's own report (size in
// points, pixels per point, state, frame number, the input clock) and the
// events that came since its last frame, in order. Widgets read and may
// take events from it; the host never drops one on their behalf.

#include <cstdint>
#include <vector>

#include "ui/host/input/window_event.h"

namespace harvel::ui::host {

struct WindowReport {
    float width = 0;  // points
    float height = 0;
    float pixels_per_point = 1;
    bool focused = false;
    bool minimized = false;
    bool maximized = false;
    std::uint64_t frame_number = 0;
    double time = 0;   // seconds of the input clock
    float step = 0;    // seconds since the window's previous frame
    // Where the window's content starts on the screen, in points; only a
    // real window of the host is placed (the harness's is not).
    bool placed = false;
    float screen_x = 0;
    float screen_y = 0;
    float pointer_x = -1;  // points; negative while the pointer is outside
    float pointer_y = -1;
    Modifiers modifiers;  // held now
};

struct FrameInput {
    WindowReport window;
    std::vector<WindowEvent> events;
};

}  // namespace harvel::ui::host
