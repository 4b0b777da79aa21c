// The glyph pages: premultiplied white coverage through the mode's gamma,
// dirty parts handed out once, blank glyphs taking no room, and a new
// generation whenever zoom or the glyph mode drops them.

#include <gtest/gtest.h>

#include <cmath>

#include "ui/text/tests/text_support.h"

namespace harvel::ui::text {
namespace {

// Coverage is scaled to 0..1, raised to the gamma and scaled back with rounding: 128 at 1.8 gives
// (128/255)^1.8 * 255 = 73.7, so 74. Both ends stay fixed at any gamma, so empty stays empty and
// solid stays solid.
TEST(GlyphPages, CoverageTakesTheModesGamma) {
    struct Case {
        std::uint8_t in;
        float gamma;
        std::uint8_t out;
    };
    const Case cases[] = {{0, 1.8f, 0},     {255, 1.8f, 255}, {0, 1.0f, 0}, {255, 1.0f, 255},
                          {128, 1.0f, 128}, {128, 1.8f, 74},  {64, 1.8f, 21}};
    for (const auto& c : cases) {
        EXPECT_EQ(corrected_coverage(c.in, c.gamma), c.out) << int(c.in) << " " << c.gamma;
    }
}

TEST(GlyphPages, GlyphsFillPagesOnceAndReachTheRendererAsDirtyParts) {
    auto engine = testing::system_engine("en");
    ASSERT_NE(engine, nullptr);
    auto line = engine->layout(Font{"tahoma", 12}, "Hi there", false);
    std::vector<GlyphQuad> quads;
    engine->glyph_quads(*line, 10, 10, 0xff00ff00u, quads);
    ASSERT_EQ(quads.size(), 7u);  // the space has no image

    auto dirty = engine->take_dirty_pages();
    ASSERT_EQ(dirty.size(), 1u);
    EXPECT_EQ(dirty[0].generation, engine->pages().generation());
    const auto& rgba = dirty[0].rgba;
    // The part's rows are packed with no padding, four bytes to a pixel.
    ASSERT_EQ(rgba.size(), std::size_t(dirty[0].rect.width) * dirty[0].rect.height * 4);
    bool inked = false;
    for (std::size_t i = 0; i < rgba.size(); i += 4) {
        // Premultiplied white: every channel carries the coverage.
        ASSERT_TRUE(rgba[i] == rgba[i + 3] && rgba[i + 1] == rgba[i + 3] && rgba[i + 2] == rgba[i + 3]);
        // Full coverage passes the gamma unchanged, so a solid stem must still reach 255.
        inked |= rgba[i + 3] == 255;
    }
    EXPECT_TRUE(inked);

    // The same glyphs again fill nothing new; the quads keep the colour.
    quads.clear();
    // Pages hold white coverage and the colour travels on the quad, so one image serves text of
    // any colour. Taking the dirty parts above cleared them, and glyphs already on a page add
    // none.
    engine->glyph_quads(*line, 10, 10, 0xff00ff00u, quads);
    EXPECT_TRUE(engine->take_dirty_pages().empty());
    for (const auto& q : quads) {
        EXPECT_EQ(q.colour, 0xff00ff00u);
        EXPECT_LT(q.u0, q.u1);
        EXPECT_LT(q.v0, q.v1);
    }
}

TEST(GlyphPages, QuadsLieOnWholePixelsAtFractionalScales) {
    auto engine = testing::system_engine("en");
    ASSERT_NE(engine, nullptr);
    for (float ppp : {1.0f, 1.25f, 1.5f}) {
        engine->set_pixels_per_point(ppp);
        auto line = engine->layout(Font{"tahoma", 8}, "Options", false);
        std::vector<GlyphQuad> quads;
        // The origin is in points and falls between pixels: 10.3 at 1.25 is 12.875. It has to be
        // snapped in pixels, so the checks scale the corners back by the same factor.
        engine->glyph_quads(*line, 10.3f, 20.6f, 0xffffffffu, quads);
        ASSERT_FALSE(quads.empty());
        for (const auto& q : quads) {
            EXPECT_NEAR(q.x0 * ppp, std::round(q.x0 * ppp), 1e-3) << ppp;
            EXPECT_NEAR(q.y1 * ppp, std::round(q.y1 * ppp), 1e-3) << ppp;
        }
    }
}

TEST(GlyphPages, ZoomAndModeChangesDropThePages) {
    auto engine = testing::system_engine("en");
    ASSERT_NE(engine, nullptr);
    std::vector<GlyphQuad> quads;
    engine->glyph_quads(*engine->layout(Font{"tahoma", 9}, "A", false), 0, 0, 1, quads);
    const auto first = engine->pages().generation();
    ASSERT_EQ(engine->pages().page_count(), 1u);

    engine->set_pixels_per_point(1.5f);
    // A line remembers the generation its glyph slots were worked out for, so dropping pages must
    // raise the number, or old slots would pass as current.
    EXPECT_GT(engine->pages().generation(), first);
    // No page is made until a glyph is drawn again.
    EXPECT_EQ(engine->pages().page_count(), 0u);

    const auto second = engine->pages().generation();
    EXPECT_FALSE(engine->configure_text_path("en", true, false));  // same key: kept
    EXPECT_EQ(engine->pages().generation(), second);
    // Turning smooth off changes the key from 2 to 0, so the pages go.
    EXPECT_TRUE(engine->configure_text_path("en", false, false));
    EXPECT_GT(engine->pages().generation(), second);
}

}  // namespace
}  // namespace harvel::ui::text
