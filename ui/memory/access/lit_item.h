#pragma once
// The menu entry lit by the keyboard, told to the screen reader once per
// window frame after the window's content: the popup menu keeps the entry
// under ("menu-lit-item", the window) in each frame it is lit, and this
// takes it, so the active descendant is gone in the first frame after the
// menu closed. It goes on the focused widget's node when that has one in
// this frame's tree, else on the window's root.

namespace harvel::ui::memory {
class WidgetUi;
}

namespace harvel::ui::memory::ui_access {

void announce_lit_item(WidgetUi& ui);

}  // namespace harvel::ui::memory::ui_access
