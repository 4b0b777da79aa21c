#pragma once
// The main window's toolbar: eleven large buttons (a 32-point picture over
// a caption) under the menu bar, three of them split with a drop-down part;
// those that do not fit the window's width whole wait behind an overflow
// button at the row's end. It keeps nothing between frames: the
// main window hands in the buttons with their enabled flags every frame
// (so they follow the selection) and acts on the one click it answers.

#include <cstddef>
#include <cstdint>
#include <span>

#include "ui/main/toolbar/toolbar_layout.h"

namespace harvel::ui::memory {
class WidgetUi;
}

namespace harvel::ui::chrome {

enum class ToolbarClickKind : std::uint8_t { main = 0, drop_down = 1, nothing = 2, overflow = 3 };

struct ToolbarClick {
    ToolbarClickKind kind = ToolbarClickKind::nothing;
    std::size_t index = 0;  // in the list handed in; overflow: the first one it holds
    float x = 0;            // drop-down and overflow: where the menu opens (the
    float y = 0;            // button's left edge, its right edge on screen right to left)
};

// The row whose top-left corner is (x, y), the menu bar's own top, across
// `width`; its drawing ends at y + 90. Mirrored in an active mirror frame.
ToolbarClick toolbar(memory::WidgetUi& ui, float x, float y, float width, std::span<const ToolbarButton> buttons);

// The buttons' places for this window's font (what `toolbar` draws).
ToolbarRow toolbar_places(memory::WidgetUi& ui, float x, float width,
                                         std::span<const ToolbarButton> buttons);

}  // namespace harvel::ui::chrome
