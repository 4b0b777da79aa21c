#pragma once
// A frame's draw data probed at a point: the colour of the first triangle
// drawn over it, which is what lies under everything else there (the
// window's background), or none where nothing was drawn.

#include <imgui.h>

#include <array>
#include <optional>

namespace harvel::ui::testing {

std::optional<ImU32> first_colour_at(const ImDrawData& data, float x, float y);
// The same half a point inside each corner of a window of that size:
// top-left, top-right, bottom-left, bottom-right.
std::array<std::optional<ImU32>, 4> corner_colours(const ImDrawData& data, float width, float height);

}  // namespace harvel::ui::testing
