/*
 * Searches ImGui's triangles in the order they are drawn and stops at the first that covers the
 * point, so nothing has to be rendered.
 */
#include "ui/testing/draw_probe.h"

namespace harvel::ui::testing {

std::optional<ImU32> first_colour_at(const ImDrawData& data, float x, float y) {
    // The sign tells on which side of the line from a to b the point lies; zero is on it.
    const auto side = [x, y](ImVec2 a, ImVec2 b) { return (b.x - a.x) * (y - a.y) - (b.y - a.y) * (x - a.x); };
    for (int l = 0; l < data.CmdListsCount; ++l) {
        const ImDrawList* list = data.CmdLists[l];
        for (int i = 0; i + 2 < list->IdxBuffer.Size; i += 3) {
            const ImDrawVert& a = list->VtxBuffer[list->IdxBuffer[i]];
            const ImDrawVert& b = list->VtxBuffer[list->IdxBuffer[i + 1]];
            const ImDrawVert& c = list->VtxBuffer[list->IdxBuffer[i + 2]];
            const float d1 = side(a.pos, b.pos), d2 = side(b.pos, c.pos), d3 = side(c.pos, a.pos);
            const bool negative = d1 < 0 || d2 < 0 || d3 < 0;
            const bool positive = d1 > 0 || d2 > 0 || d3 > 0;
            // Signs that do not mix mean inside, whichever way the triangle winds, edges included.
            // The colour is the first corner's, not a blend.
            if (!(negative && positive)) return a.col;
        }
    }
    return std::nullopt;
}

std::array<std::optional<ImU32>, 4> corner_colours(const ImDrawData& data, float width, float height) {
    constexpr float in = 0.5F;
    return {first_colour_at(data, in, in), first_colour_at(data, width - in, in),
            first_colour_at(data, in, height - in), first_colour_at(data, width - in, height - in)};
}

}  // namespace harvel::ui::testing
