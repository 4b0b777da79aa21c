#pragma once
// One step of the interface zoom over the host's step table: the percent is
// put on its nearest step first (a tie keeps the smaller), then moved one
// step up or down, never past the table's ends. `keep_zoom` is every
// window's zoom keys: each window's frame calls it once, and the zoom it
// sets is the one of all windows.

#include <cstdint>

namespace harvel::ui::memory {

class WidgetUi;

std::uint16_t zoom_step(std::uint16_t percent, bool up);

// Takes the window's Ctrl+0, Ctrl+Plus (or Equals) and Ctrl+Minus, so no
// other control sees them, and sets the interface size they ask; a key
// that leaves the step where it stands (Ctrl+Plus at 200 %) asks nothing.
void keep_zoom(WidgetUi& ui);

}  // namespace harvel::ui::memory
