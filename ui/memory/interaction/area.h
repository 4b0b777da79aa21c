#pragma once
// An interaction area: what a widget registers in each pass (its id, its
// rectangle in points, what it senses, its layer), and what this frame's
// input did to it. Hover and press are decided on the previous pass's
// areas: the top layer wins, and within a layer the area registered last.

#include <cstdint>
#include <optional>

#include "ui/memory/state/ui_id.h"
#include "ui/widgets/paint/painter.h"

namespace harvel::ui::memory {

using widgets::Point;
using widgets::Rect;

enum class Sense : std::uint8_t {
    hover,        // hover only (tips)
    click,        // clicks
    click_drag,   // clicks and drags
    click_focus,  // clicks and the keyboard focus
};

enum class Layer : std::uint8_t { body, popup, top };

struct Area {
    UiId id = 0;
    Rect rect;
    Sense sense = Sense::click;
    Layer layer = Layer::body;
    // Where it can be hit: the viewport of the scrolled part it lies in
    // (none: anywhere on its rectangle). Its rectangle stays whole, so a
    // pane can still bring all of it into view.
    std::optional<Rect> clip;
};

// Options of a focusable area.
struct AreaKeys {
    // Enter activates it as Space does (not for check boxes, radio buttons,
    // tabs and list openers).
    bool enter_activates = true;
};

struct Response {
    UiId id = 0;
    Rect rect;
    bool hovered = false;
    bool pressed = false;         // the primary button went down on it in this frame
    bool held = false;            // pressed on it and still down
    bool clicked = false;         // primary press and release on it, or activated
    bool double_clicked = false;  // a second press within 0.4 s and 5 points
    bool activated = false;       // Space (or Enter) while it had the focus
    bool dragged = false;         // held while the pointer moved
    bool focused = false;
    bool gained_focus = false;
    bool lost_focus = false;
    std::optional<Point> pointer;  // the pointer's latest position
};

inline bool contains(const Rect& rect, Point point) {
    return point.x >= rect.x0 && point.x < rect.x1 && point.y >= rect.y0 && point.y < rect.y1;
}

inline constexpr double double_click_time = 0.4;      // seconds
inline constexpr float double_click_distance = 5;     // points

}  // namespace harvel::ui::memory
