#pragma once
// The pointer's shape over a window, as a frame asks for it: GLFW's own
// standard shapes (an I-beam over text fields, a hand over links, the
// resize arrows). The host sets it on the window after each frame.

#include <cstdint>

namespace harvel::ui::host {

enum class PointerShape : std::uint8_t { arrow, text, hand, resize_horizontal, resize_vertical, crosshair };

}  // namespace harvel::ui::host
