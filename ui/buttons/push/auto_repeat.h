#pragma once
// The repetition of a held control (the arrows of spin boxes, the scroll
// bar's arrows): it acts when pressed, again after 0.4 s and then every
// 0.05 s while the pointer stays on it, at most once per frame, counted
// from the due times so the steps do not drift with the frame rate. While
// the pointer is held outside the control the repetition pauses (a frame
// every 50 ms checks for its return).

#include "ui/memory/interaction/area.h"

namespace harvel::ui::memory {
class WidgetUi;
}

namespace harvel::ui::buttons::winui {

inline constexpr double repeat_delay = 0.4;     // seconds to the first repetition
inline constexpr double repeat_interval = 0.05; // seconds between the later ones
inline constexpr double repeat_paused_frame = 0.05;

bool auto_repeat(memory::WidgetUi& ui, const memory::Response& held);

}  // namespace harvel::ui::buttons::winui
