// The colour operations' cases with known answers. The python oracle
// (oracle/colour_oracle.py) checks 10,000 random colours besides.

#include <gtest/gtest.h>

#include <cmath>

#include "ui/theme/color_hex.h"
#include "ui/theme/colour_math.h"

namespace harvel::ui::theme {
namespace {

Colour grey(std::uint8_t v) { return rgb(v, v, v); }

TEST(ColourMath, CasesWithKnownAnswers) {
    struct Case {
        const char* what;
        Colour got;
        Colour expected;
    };
    // The highest contrast there is, black on white, is 1.05 / 0.05 = 21, so asking for 22 drives
    // the search to its end and shows which end it takes. The side depends on the background's
    // OKLab lightness, with 0.6 as the limit: #808080 falls just below it and leads to white,
    // #999999 lies above it and leads to black.
    const Case cases[] = {
        {"white +0.1 stays white", shift_lightness(white, 0.1f), white},
        {"black -0.1 stays black", shift_lightness(black, -0.1f), black},
        {"22:1 over white is out of reach: black", ensure_contrast(grey(128), white, 22), black},
        {"22:1 over black is out of reach: white", ensure_contrast(grey(128), black, 22), white},
        // #808080 has OKLab L 0.59987: a dark background by the rule.
        {"22:1 over #808080: white", ensure_contrast(grey(40), grey(128), 22), white},
        {"22:1 over #999999: black", ensure_contrast(grey(40), grey(153), 22), black},
        {"a colour that reads already is kept", ensure_contrast(black, white, 4.5f), black},
        {"text on yellow", text_on(rgb(255, 255, 0)), black},
        {"text on blue", text_on(rgb(0, 0, 255)), white},
        // The tie lies at luminance 0.17913, between these two greys.
        {"text on #767676, just past the tie", text_on(grey(118)), black},
        {"text on #757575, just short of it", text_on(grey(117)), white},
        {"white at alpha 64", with_alpha(white, 64), rgba(64, 64, 64, 64)},
        {"nothing at alpha 0", with_alpha(rgb(200, 10, 90), 0), transparent},
    };
    // Comparing the hex forms makes a failure print readable colours.
    for (const auto& c : cases) EXPECT_EQ(color_hex(c.got), color_hex(c.expected)) << c.what;
}

TEST(ColourMath, EnsureContrastStepsAwayFromTheBackgroundUntilItReads) {
    struct Case {
        Colour fg;
        Colour bg;
        float ratio;
    };
    const Case cases[] = {
        {grey(200), white, 4.5f}, {grey(60), black, 4.5f}, {rgb(0, 60, 140), rgb(43, 43, 43), 3},
        {rgb(255, 200, 0), white, 3}, {rgb(120, 120, 255), rgb(30, 30, 60), 7},
    };
    for (const auto& c : cases) {
        // A colour that already reads would be returned unchanged and prove nothing about the
        // stepping, so such a case stops the test.
        ASSERT_LT(contrast_ratio(c.fg, c.bg), c.ratio) << "a case that needs raising";
        const Colour raised = ensure_contrast(c.fg, c.bg, c.ratio);
        EXPECT_GE(contrast_ratio(raised, c.bg), c.ratio) << color_hex(c.fg) << " on " << color_hex(c.bg);
        // The same limit of 0.6 as in the cases above; the two must agree if the rule changes.
        const bool dark_background = srgb_to_oklab(c.bg).l < 0.6f;
        // One comparison covers both directions: over a dark background the result must be lighter
        // than the start, over a light one it must not be. Grey 200 on white, for example, has to
        // come out no lighter than it was.
        EXPECT_EQ(srgb_to_oklab(raised).l > srgb_to_oklab(c.fg).l, dark_background) << color_hex(c.fg);
    }
}

TEST(ColourMath, WcagReferencePairs) {
    // #767676 has a luminance of about 0.181, so against white the ratio is 1.05 / 0.231 = 4.54.
    EXPECT_NEAR(contrast_ratio(grey(0x76), white), 4.54f, 0.005f);
    EXPECT_NEAR(contrast_ratio(black, white), 21.0f, 1e-4f);
    EXPECT_FLOAT_EQ(contrast_ratio(grey(90), grey(90)), 1.0f);
    EXPECT_FLOAT_EQ(relative_luminance(black), 0.0f);
    EXPECT_NEAR(relative_luminance(white), 1.0f, 1e-6f);
}

TEST(ColourMath, MixingExtrapolatesBeyondItsEnds) {
    const Colour a = grey(100);
    const Colour b = grey(200);
    const Colour before = mix_colors_oklab(a, b, -0.02f);
    EXPECT_LT(srgb_to_oklab(before).l, srgb_to_oklab(a).l) << "t below 0 moves away from b";
    EXPECT_LT(srgb_to_oklab(mix_colors_oklab(a, b, 0.5f)).l, srgb_to_oklab(b).l);
    EXPECT_GT(srgb_to_oklab(mix_colors_oklab(a, b, 0.5f)).l, srgb_to_oklab(a).l);
}

}  // namespace
}  // namespace harvel::ui::theme
