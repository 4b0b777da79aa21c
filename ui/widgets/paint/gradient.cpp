/*
 * Builds one triangle mesh for a whole gradient box and hands it to paint_mesh in a single call.
 * The stops are padded to cover 0 to 1, each pair of neighbours becomes a band, row_cuts divides
 * the band into rows, and Corners tells how far each row's ends lie in from the sides. gloss_stops
 * only makes stop lists; it paints nothing.
 */
#include "ui/widgets/paint/gradient.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "ui/theme/colour_math.h"

namespace harvel::ui::widgets {
namespace {

// Moves each byte from a to b by the share t: from 10 to 20 at 0.25 gives 12.5, rounded to 13. The
// clamp keeps the result in a byte, so no channel spills into the next.
Colour lerp_colour(Colour a, Colour b, float t) {
    Colour out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const float ca = static_cast<float>(a >> shift & 0xff);
        const float cb = static_cast<float>(b >> shift & 0xff);
        const float c = std::clamp(std::round(ca + (cb - ca) * t), 0.0f, 255.0f);
        out |= static_cast<Colour>(c) << shift;
    }
    return out;
}

// The rounded rectangle's outline, as distances in from the sides at y.
struct Corners {
    float top_limit;     // min y + rt
    float bottom_limit;  // max y − rb
    float rt;
    float rb;

    float inset(float y) const {
        // Circle equation for the corner. With a radius of 4 and the box's top at 10, the limit is
        // 14: at y = 10 the inset is 4, at y = 12 it is 4 − √12, about 0.54, and at 14 it is 0.
        // The max keeps a tiny negative rounding error out of the root.
        if (y < top_limit) return rt - std::sqrt(std::max(rt * rt - (top_limit - y) * (top_limit - y), 0.0f));
        if (y > bottom_limit)
            return rb - std::sqrt(std::max(rb * rb - (y - bottom_limit) * (y - bottom_limit), 0.0f));
        return 0;
    }
    bool rounded_at(float y) const { return y < top_limit || y > bottom_limit; }
};

// Where the band [y0, y1] is cut into rows: its ends, the corner limits
// inside it, and every whole point where a corner is round.
std::vector<float> row_cuts(float y0, float y1, const Corners& corners) {
    std::vector<float> cuts{y0, y1};
    // Starts at the first whole point after y0, which is in the list already: 10 and 10.4 both
    // start at 11.
    for (float y = std::floor(y0) + 1; y < y1; ++y)
        if (corners.rounded_at(y)) cuts.push_back(y);
    for (float limit : {corners.top_limit, corners.bottom_limit})
        if (limit > y0 && limit < y1) cuts.push_back(limit);
    std::sort(cuts.begin(), cuts.end());
    // The two limits coincide when both radii are half the height; a repeated cut would make a row
    // without height.
    cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());
    return cuts;
}

}  // namespace

void paint_gradient_box(const Painter& painter, const Rect& rect, float top_radius, float bottom_radius,
                        std::span<const GradientStop> stops) {
    const float width = rect.width();
    const float h = rect.height();
    // Written as negated comparisons so that a NaN size returns here too.
    if (stops.empty() || !(width > 0) || !(h > 0)) return;
    const float m = std::min(width, h) / 2;
    const float rt = std::clamp(top_radius, 0.0f, m);
    const float rb = std::clamp(bottom_radius, 0.0f, m);
    const Corners corners{rect.y0 + rt, rect.y1 - rb, rt, rb};

    // The first and last colours are repeated at 0 and 1, so the box is filled to both ends even
    // if the stops begin later or end sooner. Where a stop already sits at the end, the added band
    // is empty and skipped below.
    std::vector<GradientStop> all;
    all.reserve(stops.size() + 2);
    all.push_back({0, stops.front().colour});
    all.insert(all.end(), stops.begin(), stops.end());
    all.push_back({1, stops.back().colour});

    std::vector<MeshVertex> vertices;
    std::vector<std::uint16_t> indices;
    for (std::size_t i = 0; i + 1 < all.size(); ++i) {
        const auto [p0, c0] = all[i];
        const auto [p1, c1] = all[i + 1];
        // Two stops at one position make a hard colour step: the band between them is dropped,
        // which also keeps colour_at from dividing by zero.
        if (!(p0 < p1)) continue;
        const float y0 = rect.y0 + p0 * h;
        const float y1 = rect.y0 + p1 * h;
        const auto colour_at = [&](float y) { return lerp_colour(c0, c1, (y - y0) / (y1 - y0)); };
        const std::vector<float> cuts = row_cuts(y0, y1, corners);
        for (std::size_t k = 0; k + 1 < cuts.size(); ++k) {
            const float ya = cuts[k];
            const float yb = cuts[k + 1];
            const float ia = corners.inset(ya);
            const float ib = corners.inset(yb);
            const Colour ca = colour_at(ya);
            const Colour cb = colour_at(yb);
            // Every row has four vertices of its own. Rows on either side of a hard step share a y
            // but not a colour, so they could not share vertices.
            const auto base = static_cast<std::uint16_t>(vertices.size());
            vertices.push_back({rect.x0 + ia, ya, ca});
            vertices.push_back({rect.x1 - ia, ya, ca});
            vertices.push_back({rect.x0 + ib, yb, cb});
            vertices.push_back({rect.x1 - ib, yb, cb});
            for (int j : {0, 1, 2, 1, 3, 2}) indices.push_back(static_cast<std::uint16_t>(base + j));
        }
    }
    paint_mesh(painter, vertices, indices);
}

std::array<GradientStop, 4> gloss_stops(GlossLook look, Colour base, Colour gloss) {
    const auto mix = [&](float t) { return theme::mix_colors_oklab(base, gloss, t); };
    switch (look) {
        case GlossLook::luna:
            return {{{0, mix(0.85f)}, {0.4f, mix(0.6f)}, {0.85f, mix(0.2f)}, {1, base}}};
        case GlossLook::aero:
            // A hard step at the middle.
            return {{{0, mix(0.75f)}, {0.5f, mix(0.5f)}, {0.5f, mix(0.25f)}, {1, base}}};
        case GlossLook::aqua:
            break;
    }
    // Unlike the other two looks, this one reaches the plain base at the middle step and moves
    // away from it again towards the bottom.
    return {{{0, mix(0.85f)}, {0.5f, mix(0.4f)}, {0.5f, base}, {1, mix(0.45f)}}};
}

}  // namespace harvel::ui::widgets
