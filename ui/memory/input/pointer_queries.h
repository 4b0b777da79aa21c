#pragma once
// What a frame asks of the pointer and the clock. The input time is the
// host's frame clock (injected in tests), so every time-out kept in the
// store is a value of it. Positions are points of the window.

#include <optional>

#include "ui/memory/interaction/area.h"

namespace harvel::ui::memory {
class WidgetUi;
}

namespace harvel::ui::memory::ui_input {

double input_time(const WidgetUi& ui);
float frame_step(const WidgetUi& ui);
bool pointer_moving(WidgetUi& ui);
bool pointer_pressed(WidgetUi& ui);
bool primary_down(WidgetUi& ui);
bool any_button_down(WidgetUi& ui);
bool button_down_or_released(WidgetUi& ui);
bool primary_released(WidgetUi& ui);
struct SecondaryPress {
    bool pressed = false;
    bool down_or_released = false;  // while the primary button is not down
};
SecondaryPress secondary_press(WidgetUi& ui);
std::optional<Point> press_position(WidgetUi& ui);
std::optional<Point> press_origin(WidgetUi& ui);
std::optional<Point> pointer_position(WidgetUi& ui);
// Where a secondary click ended in this frame, when inside (edges included).
std::optional<Point> secondary_click_inside(WidgetUi& ui, const Rect& rect);

}  // namespace harvel::ui::memory::ui_input
