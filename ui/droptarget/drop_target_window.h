#pragma once
// The floating drop-target window: a 56 × 56 point square above other
// windows, without caption, frame or taskbar entry, showing the program's
// icon, found by our handle (its title "Harvel drop target" is for the
// desktop and the tests). Each frame it takes what was dropped on it,
// paints its normal or hover look, moves with the pointer, and reports a
// double-click, a right-click and a new place, in that order after the
// frame's drops.

#include <optional>
#include <string_view>
#include <vector>

#include "app/core/drop_target_events.h"
#include "ui/droptarget/drop_state.h"
#include "ui/host/window/window_description.h"
#include "ui/widgets/paint/painter.h"

namespace harvel::ui::host {
class WindowHost;
}
namespace harvel::ui::memory {
class WidgetUi;
}

namespace harvel::ui::droptarget {

inline constexpr std::string_view drop_target_title = "Harvel drop target";
// The window its tip stands in while the pointer rests over it.
inline constexpr std::string_view drop_target_tip_title = "Harvel drop target tip";
inline constexpr float drop_target_side = 56;  // points

struct DropTargetState {
    explicit DropTargetState(widgets::Point at, std::shared_ptr<platform::drop::DropHandler> handler = nullptr)
        : drop(std::move(handler)), pos(at), placed(at) {}
    DropState drop;
    widgets::Point pos;  // outer top-left corner, screen points
    // Where the program put it: asked of the window system only when the
    // program moves it, never when it follows a move the window manager
    // made (asked again, a frame's place would come back moved by the
    // frame's edge, and the two would chase each other).
    widgets::Point placed;
    bool test_dropped = false;
    bool set_up = false;  // made a utility popup
    bool moving = false;  // a move of the window runs
    widgets::Point press;  // where the primary button went down, window points
};

host::WindowId drop_target_window_id();
host::WindowDescription drop_target_description(const DropTargetState& state, float pixels_per_point);

// What the body learnt of its frame, undrawn.
struct BodyFacts {
    bool double_clicked = false;
    std::optional<widgets::Point> secondary_click;  // window points
    std::optional<widgets::Point> inner_corner;     // screen points
    std::optional<widgets::Point> outer_corner;     // screen points
};
// The double-click, the menu's point and the move of one frame, appended
// in that order; `pos` follows a move above half a point.
void body_events(const BodyFacts& facts, widgets::Point& pos, std::vector<app::DropTargetEvent>& events);

struct Look {
    widgets::Colour fill;
    widgets::Colour edge;
};
Look drop_target_look(bool dragging);

// One frame: the drops, the test drop, the window shown with its body.
std::vector<app::DropTargetEvent> drop_target_window(DropTargetState& state, memory::WidgetUi& owner,
                                                     host::WindowHost& host, const std::function<void()>& wake);
// After a zoom change: the place scaled by old ÷ new, rounded.
void drop_target_rescale(DropTargetState& state, double ratio);

}  // namespace harvel::ui::droptarget
