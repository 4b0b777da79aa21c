#pragma once
// A frame's events into the ImGui context's input: size and scale, the
// clock, the pointer, buttons, wheel notches, keys held and typed text.
// Keyboard navigation stays off: focus is our widgets' own.

#include "ui/host/frame/frame_input.h"

struct ImGuiIO;

namespace harvel::ui::host {

// Once per context: the key map and the switches (no ini file, no log).
void prepare_imgui_io(ImGuiIO& io);

void feed_imgui(ImGuiIO& io, const FrameInput& input);

}  // namespace harvel::ui::host
