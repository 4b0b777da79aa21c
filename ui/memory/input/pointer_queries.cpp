/*
 * Answers questions about the pointer and the clock from the window's memory and frame report,
 * writing nothing itself. `memory.pointer` is read for the lasting state (buttons down, position,
 * press origin) and `memory.hits` for what this frame brought (presses, releases, movement,
 * clicks).
 */
#include "ui/memory/input/pointer_queries.h"

#include <algorithm>

#include "ui/memory/widget_ui.h"

namespace harvel::ui::memory::ui_input {
namespace {

constexpr std::size_t primary = 0;
constexpr std::size_t secondary = 1;

bool any(const std::array<bool, 5>& buttons) { return std::find(buttons.begin(), buttons.end(), true) != buttons.end(); }

}  // namespace

double input_time(const WidgetUi& ui) { return ui.window().time; }
float frame_step(const WidgetUi& ui) { return ui.window().step; }
bool pointer_moving(WidgetUi& ui) { return ui.memory().hits.moved; }
bool pointer_pressed(WidgetUi& ui) { return any(ui.memory().hits.pressed_buttons); }
bool primary_down(WidgetUi& ui) { return ui.memory().pointer.down[primary]; }
bool any_button_down(WidgetUi& ui) { return any(ui.memory().pointer.down); }
// The release counts as well, so the answer stays true through the frame in which the last button
// goes up.
bool button_down_or_released(WidgetUi& ui) { return any_button_down(ui) || any(ui.memory().hits.released_buttons); }
bool primary_released(WidgetUi& ui) { return ui.memory().hits.released_buttons[primary]; }

// A held primary button masks `down_or_released` but not `pressed`.
SecondaryPress secondary_press(WidgetUi& ui) {
    const WindowMemory& memory = ui.memory();
    return {.pressed = memory.hits.pressed_buttons[secondary],
            .down_or_released = (memory.pointer.down[secondary] || memory.hits.released_buttons[secondary]) &&
                                !memory.pointer.down[primary]};
}

std::optional<Point> press_position(WidgetUi& ui) { return ui.memory().hits.press_position; }
std::optional<Point> press_origin(WidgetUi& ui) { return ui.memory().pointer.press_origin; }
std::optional<Point> pointer_position(WidgetUi& ui) { return ui.memory().pointer.position; }

// Edges count on all four sides, whereas `contains` in area.h leaves out the right and bottom
// ones: with x0 = 0 and x1 = 10, x = 10 hits here and misses there.
std::optional<Point> secondary_click_inside(WidgetUi& ui, const Rect& rect) {
    const WindowMemory& memory = ui.memory();
    if (!memory.hits.secondary_clicked || !memory.pointer.last_interaction) return std::nullopt;
    const Point at = *memory.pointer.last_interaction;
    if (at.x < rect.x0 || at.x > rect.x1 || at.y < rect.y0 || at.y > rect.y1) return std::nullopt;
    return at;
}

}  // namespace harvel::ui::memory::ui_input
