// Lines shaped with the system's real fonts: Persian joins and runs from
// the right, a Latin path isolated in Hebrew keeps its order, Japanese and
// combining marks draw, invisible marks never do, and the glyph modes place
// glyphs as they promise.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "i18n/bidi.h"
#include "ui/text/tests/text_support.h"

namespace harvel::ui::text {
namespace {

using testing::glyph_ids;
using testing::paint_line;
using testing::save_image;

class Shaping : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        engine = testing::system_engine("fa").release();
        ASSERT_NE(engine, nullptr);
    }
    static void TearDownTestSuite() { delete engine; }

    // Lays the text out, letting the fallback chain find fonts first.
    static std::shared_ptr<const LaidOutLine> line(std::string_view text, bool rtl, float size = 12) {
        const Font font{"tahoma", size};
        auto first = engine->layout(font, text, rtl);
        if (first->missing.empty()) return first;
        engine->wait_for_fallbacks(std::chrono::seconds(20));
        engine->begin_frame();
        return engine->layout(font, text, rtl);
    }

    static std::uint32_t lone_glyph(std::string_view letter) {
        auto l = line(letter, true);
        return l->glyphs.empty() ? 0 : l->glyphs.front().glyph;
    }

    static inline TextEngine* engine = nullptr;
};

TEST_F(Shaping, PersianLettersJoinAndRunFromTheRight) {
    const std::string_view word = "دانلود کامل شد";
    auto joined = line(word, true);
    ASSERT_TRUE(joined->missing.empty());
    const auto ids = glyph_ids(*joined);
    ASSERT_FALSE(ids.empty());
    EXPECT_EQ(std::count(ids.begin(), ids.end(), 0u), 0);

    // ک, ا, م, ل inside "کامل" take joined forms: the isolated letters'
    // glyphs do not appear for them.
    for (std::string_view letter : {"ک", "م"}) {
        EXPECT_EQ(std::count(ids.begin(), ids.end(), lone_glyph(letter)), 0) << letter;
    }
    // The first letter, د (which never joins to its left), is drawn at the
    // right end: the line reads from the right.
    const auto rightmost = std::max_element(joined->glyphs.begin(), joined->glyphs.end(),
                                            [](const auto& a, const auto& b) { return a.x < b.x; });
    EXPECT_EQ(rightmost->glyph, lone_glyph("د"));

    save_image(paint_line(*engine, *line("دانلودها متوقف شدند", true, 16)), "persian");
}

TEST_F(Shaping, LatinPathInHebrewKeepsItsOrder) {
    const std::string text = "הקובץ " + i18n::isolate_ltr("ab/cd.txt") + " נשמר";
    auto laid = line(text, true);
    ASSERT_TRUE(laid->missing.empty());
    auto x_of = [&](std::string_view letter) {
        const auto id = line(letter, false)->glyphs.front().glyph;
        for (const auto& g : laid->glyphs) {
            if (g.glyph == id) return g.x;
        }
        return -1.0f;
    };
    const float a = x_of("a"), b = x_of("b"), c = x_of("c"), d = x_of("d");
    ASSERT_GE(a, 0);
    EXPECT_LT(a, b);
    EXPECT_LT(b, c);
    EXPECT_LT(c, d);
    // The Hebrew word that comes first stands to the right of the path.
    const auto rightmost = std::max_element(laid->glyphs.begin(), laid->glyphs.end(),
                                            [](const auto& l, const auto& r) { return l.x < r.x; });
    EXPECT_GT(rightmost->x, d);
    save_image(paint_line(*engine, *laid), "hebrew");
}

TEST_F(Shaping, JapaneseMarksAndAstralCharactersDraw) {
    for (std::string_view text : {"ダウンロード完了", "e\u0301 a\u0308", "\U0001D400\U00010900"}) {
        auto laid = line(text, false, 16);
        ASSERT_FALSE(laid->glyphs.empty()) << text;
        const auto ids = glyph_ids(*laid);
        EXPECT_EQ(std::count(ids.begin(), ids.end(), 0u), 0) << text;
        EXPECT_GT(paint_line(*engine, *laid).inked(), 20u) << text;
    }
    save_image(paint_line(*engine, *line("ダウンロード完了", false, 16)), "japanese");
}

// One label of each interface script in an English interface: whatever the
// UI fonts lack, the fallback chain finds, smooth and classic alike.
TEST(ShapingScripts, SixScriptsDrawWithoutEmptyBoxes) {
    const std::string_view labels[] = {"Downloads paused", "Downloads angehalten",
                                       "ダウンロードを一時停止", "다운로드 일시 중지",
                                       "डाउनलोड रुके हुए हैं", "دانلودها متوقف شدند"};
    for (bool smooth : {true, false}) {
        auto engine = testing::system_engine("en");
        ASSERT_NE(engine, nullptr);
        engine->configure_text_path("en", smooth, false);
        engine->set_pixels_per_point(1.25f);
        for (auto text : labels) engine->layout(Font{"tahoma", 9}, text, false);
        ASSERT_TRUE(engine->wait_for_fallbacks(std::chrono::seconds(30)));
        engine->begin_frame();
        for (std::size_t i = 0; i < std::size(labels); ++i) {
            const bool rtl = i == std::size(labels) - 1;
            auto line = engine->layout(Font{"tahoma", 9}, labels[i], rtl);
            EXPECT_TRUE(line->missing.empty()) << labels[i];
            const auto ids = glyph_ids(*line);
            EXPECT_EQ(std::count(ids.begin(), ids.end(), 0u), 0) << labels[i];
            save_image(paint_line(*engine, *line),
                       std::string(smooth ? "smooth-" : "classic-") + std::to_string(i));
        }
        ASSERT_EQ(engine->pages().page_count(), 1u);
        EXPECT_GT(testing::page_image(*engine, 0, 64).inked(), 1000u);
        save_image(testing::page_image(*engine, 0, 64), smooth ? "page-smooth" : "page-classic");
    }
}

TEST_F(Shaping, IsolatesAndJoinersNeverDraw) {
    auto plain = line("file.txt", false);
    auto marked = line("\u2066file\u200D.txt\u2069", false);
    EXPECT_EQ(glyph_ids(*plain), glyph_ids(*marked));
    EXPECT_FLOAT_EQ(plain->width(), marked->width());
}

TEST_F(Shaping, ClassicRoundsSizesAndAdvancesSmoothKeepsFractions) {
    auto engine_classic = testing::system_engine("en");
    ASSERT_NE(engine_classic, nullptr);
    engine_classic->configure_text_path("en", false, false);
    engine_classic->set_pixels_per_point(1.25f);
    auto classic = engine_classic->layout(Font{"tahoma", 12.4f}, "Downloads paused", false);
    EXPECT_FLOAT_EQ(classic->pixel_size, 15.0f);  // 12 points at 1.25
    for (const auto& g : classic->glyphs) EXPECT_FLOAT_EQ(g.x, std::round(g.x));

    engine_classic->configure_text_path("en", true, false);
    auto smooth = engine_classic->layout(Font{"tahoma", 12.4f}, "Downloads paused", false);
    EXPECT_FLOAT_EQ(smooth->pixel_size, 15.5f);
    EXPECT_TRUE(std::any_of(smooth->glyphs.begin(), smooth->glyphs.end(),
                            [](const auto& g) { return g.x != std::round(g.x); }));
    EXPECT_NEAR(smooth->width(), smooth->width_px / 1.25f, 1e-4);
}

TEST_F(Shaping, SizesNoGlyphCanTakeLayNothingOut) {
    for (float size : {0.5f, std::nanf(""), 5000.0f, -3.0f}) {
        auto laid = engine->layout(Font{"tahoma", size}, "Abc", false);
        EXPECT_TRUE(laid->glyphs.empty()) << size;
        EXPECT_EQ(laid->width(), 0) << size;
    }
}

TEST_F(Shaping, EmptyTextMeasuresNothing) {
    auto empty = line("", false);
    EXPECT_EQ(empty->width(), 0);
    EXPECT_EQ(empty->first_baseline(), 0);
    EXPECT_TRUE(empty->glyphs.empty());
}

// Carets find characters through the clusters: each glyph names its
// cluster's first character (in scalar values, past a two-unit astral
// character too), Persian glyphs run right to left between the Latin
// ones, and the pen spans tile the line without a gap.
TEST_F(Shaping, GlyphsNameTheirClustersAndPenSpans) {
    const std::string_view text = "ab \U0001F600 سلام cd";
    auto laid = line(text, false);
    ASSERT_FALSE(laid->glyphs.empty());
    std::vector<std::uint32_t> clusters;
    float pen = 0;
    for (const PlacedGlyph& g : laid->glyphs) {
        clusters.push_back(g.cluster);
        EXPECT_FLOAT_EQ(g.pen_left, pen);
        EXPECT_GE(g.pen_right, g.pen_left);
        pen = g.pen_right;
        const bool persian = g.cluster >= 5 && g.cluster <= 8;
        EXPECT_EQ(g.rtl, persian) << g.cluster;
    }
    EXPECT_FLOAT_EQ(pen, laid->width_px);
    // Visual order: "ab " and the emoji, the Persian word from its last
    // letter, then " cd"; index 11 is 'd', the last of 12 characters.
    EXPECT_EQ(clusters.front(), 0u);
    EXPECT_EQ(clusters.back(), 11u);
    const auto first_persian = std::find_if(clusters.begin(), clusters.end(), [](auto c) { return c >= 5 && c <= 8; });
    ASSERT_NE(first_persian, clusters.end());
    EXPECT_GT(*first_persian, 5u);
    EXPECT_NE(std::find(clusters.begin(), clusters.end(), 3u), clusters.end());
}

}  // namespace
}  // namespace harvel::ui::text
