// Gradients: one quad per band where the sides are straight, one-point
// rows only in the rounded corners, radii clamped to half the smaller
// side, colours per premultiplied channel, nothing for empty input.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>

#include "paint_support.h"
#include "ui/theme/colour_math.h"
#include "ui/widgets/paint/gradient.h"

namespace harvel::ui::widgets {
namespace {

class Gradients : public testing::DrawListTest {
protected:
    // The y of every row edge the mesh has.
    std::set<float> row_edges() const {
        std::set<float> ys;
        const auto& vtx = const_cast<Gradients*>(this)->list().VtxBuffer;
        for (const ImDrawVert& v : vtx) ys.insert(v.pos.y);
        return ys;
    }
    int quads() { return list().IdxBuffer.Size / 6; }
};

TEST_F(Gradients, RowsAreCutOnlyWhereTheCornersAreRound) {
    const GradientStop stops[] = {{0, theme::rgb(200, 0, 0)}, {1, theme::rgb(0, 0, 200)}};
    paint_gradient_box(painter(), {0, 0, 40, 20}, 4, 4, stops);
    EXPECT_EQ(row_edges(), (std::set<float>{0, 1, 2, 3, 4, 16, 17, 18, 19, 20}));
    EXPECT_EQ(quads(), 9);  // four rows per corner and one straight quad

    // Without radii the band is one quad.
    clear();
    paint_gradient_box(painter(), {0, 0, 40, 20}, 0, 0, stops);
    EXPECT_EQ(quads(), 1);

    // The corner rows' insets follow the circle: at the top edge the full
    // radius, at the corner limit none.
    clear();
    paint_gradient_box(painter(), {0, 0, 40, 20}, 4, 0, stops);
    const auto& vtx = list().VtxBuffer;
    EXPECT_FLOAT_EQ(vtx[0].pos.x, 4);
    EXPECT_FLOAT_EQ(vtx[1].pos.x, 36);
    bool saw_limit = false;
    for (const ImDrawVert& v : vtx)
        if (v.pos.y == 4) {
            saw_limit = true;
            EXPECT_FLOAT_EQ(std::min(v.pos.x, 40 - v.pos.x), 0);
        }
    EXPECT_TRUE(saw_limit);
}

TEST_F(Gradients, ColoursInterpolatePerPremultipliedChannelAndStepHard) {
    const GradientStop stops[] = {{0, theme::rgba(0, 100, 200, 255)}, {1, theme::rgba(100, 0, 0, 55)}};
    paint_gradient_box(painter(), {0, 0, 10, 10}, 0, 0, stops);
    const auto& vtx = list().VtxBuffer;
    ASSERT_EQ(vtx.Size, 4);
    EXPECT_EQ(vtx[0].col, theme::rgba(0, 100, 200, 255));
    EXPECT_EQ(vtx[3].col, theme::rgba(100, 0, 0, 55));

    // A hard step: two stops at 0.5 make two bands meeting at y 5, the
    // colour jumping there.
    clear();
    const GradientStop step[] = {{0, theme::rgb(10, 10, 10)}, {0.5f, theme::rgb(20, 20, 20)},
                                 {0.5f, theme::rgb(200, 200, 200)}, {1, theme::rgb(210, 210, 210)}};
    paint_gradient_box(painter(), {0, 0, 10, 10}, 0, 0, step);
    EXPECT_EQ(quads(), 2);
    std::set<std::uint32_t> at_middle;
    for (const ImDrawVert& v : list().VtxBuffer)
        if (v.pos.y == 5) at_middle.insert(v.col);
    EXPECT_EQ(at_middle, (std::set<std::uint32_t>{theme::rgb(20, 20, 20), theme::rgb(200, 200, 200)}));
}

TEST_F(Gradients, OneStopIsUniformAndOversizedRadiiMakeADisc) {
    const GradientStop one[] = {{0.3f, theme::rgb(1, 2, 3)}};
    paint_gradient_box(painter(), {0, 0, 16, 16}, 50, 50, one);
    std::set<std::uint32_t> colours;
    float widest = 0;
    for (const ImDrawVert& v : list().VtxBuffer) {
        colours.insert(v.col);
        if (v.pos.y == 8) widest = std::max(widest, v.pos.x);
        EXPECT_LE(std::hypot(v.pos.x - 8, v.pos.y - 8), 8.001f);
    }
    EXPECT_EQ(colours, (std::set<std::uint32_t>{theme::rgb(1, 2, 3)}));
    EXPECT_FLOAT_EQ(widest, 16);  // the radius became 8: the middle row spans the square
}

TEST_F(Gradients, NothingIsPaintedWithoutStopsOrArea) {
    const GradientStop stops[] = {{0, theme::white}};
    const float nan = std::numeric_limits<float>::quiet_NaN();
    paint_gradient_box(painter(), {0, 0, 10, 10}, 0, 0, {});
    paint_gradient_box(painter(), {0, 0, 0, 10}, 0, 0, stops);
    paint_gradient_box(painter(), {0, 10, 10, 5}, 0, 0, stops);
    paint_gradient_box(painter(), {0, 0, nan, 10}, 0, 0, stops);
    EXPECT_EQ(list().VtxBuffer.Size, 0);
    EXPECT_TRUE(record().empty());
}

TEST(GlossStops, LooksMixTheGlossIntoTheBase) {
    const theme::Colour base = theme::rgb(40, 80, 160);
    const theme::Colour gloss = theme::white;
    const auto mix = [&](float t) { return theme::mix_colors_oklab(base, gloss, t); };
    const auto luna = gloss_stops(GlossLook::luna, base, gloss);
    EXPECT_EQ(luna[0].colour, mix(0.85f));
    EXPECT_EQ(luna[3].colour, base);
    const auto aero = gloss_stops(GlossLook::aero, base, gloss);
    EXPECT_EQ(aero[1].position, aero[2].position);  // the hard step
    EXPECT_EQ(aero[2].colour, mix(0.25f));
    const auto aqua = gloss_stops(GlossLook::aqua, base, gloss);
    EXPECT_EQ(aqua[2].colour, base);
    EXPECT_EQ(aqua[3].colour, mix(0.45f));
}

}  // namespace
}  // namespace harvel::ui::widgets
