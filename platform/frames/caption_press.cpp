/*
 * Turns a hit code, a button and a double-click flag into an action, and a move or resize into the
 * number sent to the window manager. Those two steps are stateless; DoubleClickWatch remembers the
 * last press that found no partner.
 */
#include "platform/frames/caption_press.h"

#include <cstdlib>

namespace harvel::platform::win32 {

PressOutcome caption_press(HitCode hit, PressButton button, bool double_click) {
    if (button == PressButton::secondary) {
        if (hit == HitCode::caption || hit == HitCode::system_menu) return {.action = PressAction::window_menu};
        return {};
    }
    if (button != PressButton::primary) return {};
    if (is_edge(hit)) return {.action = PressAction::resize, .edge = hit};
    switch (hit) {
        case HitCode::caption: return {.action = double_click ? PressAction::toggle_maximise : PressAction::move};
        case HitCode::system_menu: return {.action = double_click ? PressAction::close : PressAction::window_menu};
        default: return {};
    }
}

std::optional<long> moveresize_direction(const PressOutcome& outcome) {
    if (outcome.action == PressAction::move) return 8;
    if (outcome.action != PressAction::resize) return std::nullopt;
    switch (outcome.edge) {
        case HitCode::top_left: return 0;
        case HitCode::top: return 1;
        case HitCode::top_right: return 2;
        case HitCode::right: return 3;
        case HitCode::bottom_right: return 4;
        case HitCode::bottom: return 5;
        case HitCode::bottom_left: return 6;
        case HitCode::left: return 7;
        // A resize whose edge is not a side or corner, such as the default client, has no
        // direction.
        default: return std::nullopt;
    }
}

bool DoubleClickWatch::press(Clock::time_point at, std::int32_t x, std::int32_t y, HitCode hit) {
    // The slack holds for each axis by itself: a second press 400 ms later and 4 pixels off in
    // both x and y pairs, one 5 pixels off in x does not and becomes the new first press.
    const bool paired = last_ && at - last_->at <= interval && std::abs(x - last_->x) <= slack &&
                        std::abs(y - last_->y) <= slack && hit == last_->hit;
    if (paired) {
        last_.reset();
        return true;
    }
    last_ = Press{.at = at, .x = x, .y = y, .hit = hit};
    return false;
}

}  // namespace harvel::platform::win32
