/*
 * Sorts a client pixel into a hit code by trying areas in a fixed order, the first match winning.
 * The functions keep no state, so an answer depends on the point and the geometry passed in.
 */
#include "platform/frames/caption_hit.h"

#include <algorithm>

namespace harvel::platform::win32 {
namespace {

std::optional<HitCode> edge_at(std::int32_t x, std::int32_t y, const FrameGeometry& g) {
    if (!g.resizable || g.maximised || g.edge <= 0) return std::nullopt;
    // With width 100 and edge 8, x up to 7 is left and x from 92 is right.
    const bool left = x < g.edge;
    const bool right = x >= g.width - g.edge;
    const bool top = y < g.edge;
    const bool bottom = y >= g.height - g.edge;
    // Corners go before sides: a corner pixel meets both side tests and would otherwise size one
    // side.
    if (top && left) return HitCode::top_left;
    if (top && right) return HitCode::top_right;
    if (bottom && left) return HitCode::bottom_left;
    if (bottom && right) return HitCode::bottom_right;
    if (left) return HitCode::left;
    if (right) return HitCode::right;
    if (top) return HitCode::top;
    if (bottom) return HitCode::bottom;
    return std::nullopt;
}

}  // namespace

HitCode caption_hit_test(std::int32_t x, std::int32_t y, const CaptionLayout& layout) {
    if (std::ranges::any_of(layout.interactive, [&](const PixelRect& r) { return r.contains(x, y); }))
        return HitCode::client;
    if (layout.system_icon.contains(x, y)) return HitCode::system_menu;
    return y >= 0 && y < layout.caption_height ? HitCode::caption : HitCode::client;
}

HitCode frame_hit_test(std::int32_t x, std::int32_t y, const CaptionLayout* layout, const FrameGeometry& geometry) {
    if (!layout) return HitCode::client;
    if (auto edge = edge_at(x, y, geometry)) return *edge;
    // Must come before caption_hit_test, which answers client for this same rectangle.
    if (geometry.resizable && layout->max_button && *layout->max_button < layout->interactive.size() &&
        layout->interactive[*layout->max_button].contains(x, y))
        return HitCode::max_button;
    return caption_hit_test(x, y, *layout);
}

// Leans on the order of HitCode: a new code that is no edge must stand before `left`.
bool is_edge(HitCode code) { return code >= HitCode::left; }

}  // namespace harvel::platform::win32
