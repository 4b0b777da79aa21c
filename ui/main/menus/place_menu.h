#pragma once
// Where a menu level goes on the screen: inside the work area of the
// monitor holding its point, opening above the point near the bottom and
// to its left near the right edge; a submenu that does not fit beside its
// parent flips to the other side, overlapping it by 4 points, and moves up
// until it fits. A right-to-left interface grows menus to the left. A
// level larger than the work area is pinned to its left and top edges.

#include <optional>

#include "ui/widgets/paint/painter.h"

namespace harvel::ui::memory {
class WidgetUi;
}

namespace harvel::ui::chrome {

struct MenuAnchor {
    bool has_parent = false;     // false: the top level, placed at a point
    widgets::Rect parent_rect{};  // the parent level's rect, screen points (submenus only)
};

struct MenuPoint {
    float x = 0;
    float y = 0;
    bool operator==(const MenuPoint&) const = default;
};

// Without a work area the point is taken as it is (its left-grown form in
// a right-to-left interface).
MenuPoint place_menu(float x, float y, float width, float height, const MenuAnchor& anchor,
                     const std::optional<widgets::Rect>& work_area, bool right_to_left);

// The work area of the monitor at the point, in the window's points, and
// the interface's direction.
MenuPoint place_menu(memory::WidgetUi& ui, float x, float y, float width, float height, const MenuAnchor& anchor);

}  // namespace harvel::ui::chrome
