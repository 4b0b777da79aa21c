#pragma once
// The mouse wheel in lines: the system's lines per notch (or a screen at
// a time), nothing for a notch turned with Ctrl or Shift held, and the
// window's frame number kept under ("wheel-taken", window) once a
// scrollable used it, so the scroll pane around that scrollable leaves
// the wheel alone in that frame. Every scrollable asks only while the
// pointer is over it, so the innermost one takes the wheel. Lists that
// scroll whole rows carry the fraction over to the next frame.

#include <cstdint>
#include <optional>
#include <span>

#include "ui/host/input/window_event.h"
#include "ui/memory/state/ui_id.h"

namespace harvel::ui::memory {
class WidgetUi;
}

namespace harvel::ui::scroll {

// Lines per notch; none scrolls one screen (the visible lines) per notch.
using WheelSetting = std::optional<int>;
WheelSetting system_wheel_setting();

// This frame's notches as lines towards the end (a notch up scrolls back).
float wheel_sum(std::span<const host::WindowEvent> events, WheelSetting setting, float visible_lines);

// Whole lines of `lines` plus the carried rest, and the new rest.
struct WholeLines {
    std::int64_t whole = 0;
    float rest = 0;
};
WholeLines carry_lines(float rest, float lines);

memory::UiId wheel_taken_id(std::uint64_t window_key);
// Some scrollable of the window took the wheel in the current frame.
bool wheel_taken(memory::WidgetUi& ui);

namespace winui {
// The lines to scroll for this frame's wheel input (0 without any).
float wheel_lines(memory::WidgetUi& ui, float line_height, float visible_lines);
// Whole lines, the fraction kept under the list's "wheel-rest".
std::int64_t wheel_rest(memory::WidgetUi& ui, memory::UiId list, float line_height, float visible_lines);
}  // namespace winui

}  // namespace harvel::ui::scroll
