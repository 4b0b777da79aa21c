#pragma once
// Each level of an open menu in a borderless window of its own, so that it
// can reach past the owner's edges: measured, placed inside the monitor's
// work area, shown for this frame (made on first use, override-redirect,
// never focused, hidden until drawn), running the level's panel; the
// submenu it asks for follows as the next level beside it. Levels are the
// host's windows by our handle per (popup name, level), never by title.
// When no window can be made the level runs in the owner's window over
// its other content at the same place, clipped to the owner.

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

#include "ui/host/window/window_description.h"
#include "ui/main/menus/menu_rows.h"
#include "ui/main/menus/place_menu.h"
#include "ui/memory/state/ui_id.h"

namespace harvel::ui::memory {
class WidgetUi;
}

namespace harvel::ui::chrome {

// One frame of a popup's levels, kept while they are shown.
struct LevelRun {
    std::string_view name;
    memory::UiId popup = 0;
    std::optional<std::vector<std::size_t>> chosen;  // the row path chosen in this frame
    std::vector<widgets::Rect> fallback_rects;       // levels drawn in the owner, its points
};

// A level's handle in the host's window table.
host::WindowId menu_window_id(std::string_view name, int level);
// "harvel menu N" (isolation marks dropped), undecorated, not resizable,
// not focused, floating, no taskbar entry, override-redirect.
host::WindowDescription menu_window_builder(int level);

// Shows the level at (x, y) in screen points and, when it asks, the next.
void menu_window(memory::WidgetUi& owner, LevelRun& run, float x, float y, const MenuAnchor& anchor,
                 const MenuLevel& rows, int level);

// The rect a top level shown at (x, y) takes, in screen points.
widgets::Rect top_level_rect(memory::WidgetUi& owner, const MenuLevel& rows, float x, float y);

}  // namespace harvel::ui::chrome
