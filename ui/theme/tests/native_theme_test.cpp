// The native theme built from desktop readings, measured on the record
// with the contrast function: the accent raised until it reads, a dark
// accent kept as the selection, the two variables and the three cases of
// high contrast.

#include <gtest/gtest.h>

#include <cmath>

#include "ui/theme/color_hex.h"
#include "ui/theme/colour_math.h"
#include "ui/theme/high_contrast_record.h"
#include "ui/theme/native_theme.h"

namespace harvel::ui::theme {
namespace {

// Goes through with_overrides on an empty look, so the accent is parsed and spread into shades
// just as the variable's text is; contrast stays unset.
platform::SystemLook with_accent(const char* accent) { return with_overrides({}, accent, std::nullopt); }

Colour colour_of(platform::OpaqueColour c) { return rgb(c.red, c.green, c.blue); }

TEST(NativeTheme, APaleAccentIsRaisedUntilAccentAndLinkReadOnTheWindow) {
    const Theme theme = native_theme(with_accent("#ffd700"));
    const Palette& light = theme.light;
    EXPECT_NE(light.accent, rgb(0xff, 0xd7, 0x00)) << "the pale yellow itself does not read";
    // The accent fills shapes and is held to 3:1, while the link is text and is held to 4.5:1, so
    // the two may end up as different colours.
    EXPECT_GE(contrast_ratio(light.accent, light.window), 3.0f) << color_hex(light.accent);
    EXPECT_GE(contrast_ratio(light.link, light.window), 4.5f) << color_hex(light.link);
    // The accent reaches every control that shows it.
    for (const Colour shown : {light.selection, light.progress_bar, light.check_on, light.button_accent,
                               light.button_default_border, light.list_marquee_border})
        EXPECT_EQ(shown, light.accent);
    EXPECT_EQ(light.selection_text, text_on(light.selection));
}

// Every colour reads at 4.5:1 on black or on white, so the selection
// under dark rules is always the accent taken 45% toward black.
TEST(NativeTheme, UnderDarkRulesTheSelectionIsTheAccentDarkenedAndReads) {
    // The first accent reaches only about 1.7:1 even on pure black, so it has to be raised on a
    // dark window; the other two are already bright.
    for (const Colour accent : {rgb(0x00, 0x33, 0x66), rgb(0x60, 0xb0, 0xff), rgb(0xff, 0xd7, 0x00)}) {
        Palette dark = classic_theme().dark;
        apply_accent(dark, accent, true);
        EXPECT_GE(contrast_ratio(dark.accent, dark.window), 3.0f) << color_hex(accent);
        // Mixed from dark.accent, the value after raising, and not from the accent passed in; for
        // the first accent the two differ.
        EXPECT_EQ(dark.selection, mix_colors_oklab(dark.accent, black, 0.45f)) << color_hex(accent);
        EXPECT_GE(contrast_ratio(dark.selection, dark.selection_text), 4.5f) << color_hex(accent);
        // Each channel is scaled by 0.82 and rounded to nearest, not truncated: 0x60 is 96, 96 *
        // 0.82 = 78.72, which gives 79.
        EXPECT_EQ(dark.button_accent_pressed, rgb(static_cast<std::uint8_t>(std::lround(red_of(dark.accent) * 0.82f)),
                                                  static_cast<std::uint8_t>(std::lround(green_of(dark.accent) * 0.82f)),
                                                  static_cast<std::uint8_t>(std::lround(blue_of(dark.accent) * 0.82f))))
            << color_hex(accent);
    }
}

TEST(NativeTheme, TheDarkPaletteTakesTheSecondLighterShade) {
    const auto look = with_accent("#2a7ab0");
    ASSERT_TRUE(look.accent);
    const auto& shades = *look.accent;
    // Entry 0 is the accent itself, entry 2 is lighter by 0.16 and entry 6 darker by 0.24, so the
    // order of the array matters to whoever indexes it.
    EXPECT_EQ(colour_of(shades[0]), rgb(0x2a, 0x7a, 0xb0));
    EXPECT_EQ(colour_of(shades[2]), shift_lightness(rgb(0x2a, 0x7a, 0xb0), 0.16f));
    EXPECT_EQ(colour_of(shades[6]), shift_lightness(rgb(0x2a, 0x7a, 0xb0), -0.24f));
    const Theme theme = native_theme(look);
    Palette expected = classic_theme().dark;
    // The expected palette repeats the two steps by hand, muted text raised to 4.5:1 and then the
    // accent applied from shade 2. Comparing whole palettes makes a change to any other field fail
    // too.
    expected.text_muted = ensure_contrast(expected.text_muted, expected.window, 4.5f);
    apply_accent(expected, colour_of(shades[2]), true);
    EXPECT_EQ(theme.dark, expected);
}

TEST(NativeTheme, TheAccentVariableReplacesTheDesktopsOnlyWhenItIsAColour) {
    platform::SystemLook desktop;
    desktop.accent.emplace();
    // Every entry holds the same colour, so a look whose shades were passed through unspread would
    // differ from accent_shades of that colour.
    desktop.accent->fill({.red = 0x2a, .green = 0x7a, .blue = 0xb0});
    const auto spread = accent_shades(rgb(0x2a, 0x7a, 0xb0));
    struct Case {
        const char* variable;
        Colour accent;
    };
    // A word, a wrong number of digits or a digit outside hex leaves the desktop's accent in
    // place. Surrounding spaces, a doubled # and capitals are accepted, and of eight digits the
    // last two are dropped: ffd700ff gives ffd700.
    const Case cases[] = {
        {"red", rgb(0x2a, 0x7a, 0xb0)},
        {"#12345", rgb(0x2a, 0x7a, 0xb0)},
        {"#1234567890", rgb(0x2a, 0x7a, 0xb0)},
        {"#12345g", rgb(0x2a, 0x7a, 0xb0)},
        {"", rgb(0x2a, 0x7a, 0xb0)},
        {"#ffd700", rgb(0xff, 0xd7, 0x00)},
        {" ##FFD700 ", rgb(0xff, 0xd7, 0x00)},
        {"ffd700ff", rgb(0xff, 0xd7, 0x00)},
    };
    for (const auto& [variable, accent] : cases) {
        const auto look = with_overrides(desktop, variable, std::nullopt);
        ASSERT_TRUE(look.accent) << variable;
        EXPECT_EQ(*look.accent, accent_shades(accent)) << variable;
    }
    // The desktop's one colour is spread into its shades whatever the variable.
    EXPECT_EQ(with_overrides(desktop, std::nullopt, std::nullopt).accent, spread);
}

TEST(NativeTheme, OnlyContrastOneGivesTheHighContrastRecord) {
    const platform::SystemLook desktop = with_accent("#2a7ab0");
    struct Case {
        std::optional<std::string_view> variable;
        bool high_contrast;
    };
    // The match is exact: " 1" with its leading space does not count, although the accent variable
    // tolerates spaces. "true" and "0" behave like an unset variable.
    const Case cases[] = {{std::nullopt, false}, {"true", false}, {"0", false}, {" 1", false}, {"1", true}};
    for (const auto& [variable, high_contrast] : cases) {
        const Theme theme = native_theme(with_overrides(desktop, std::nullopt, variable));
        EXPECT_EQ(theme.id, "native");
        EXPECT_EQ(theme.name, high_contrast ? "High contrast" : "Classic") << variable.value_or("unset");
        // The high-contrast record is expected whole with only its id replaced, so the theme keeps
        // the id it was chosen by whichever look it shows. The other cases must equal the theme
        // built without any variable.
        Theme expected = high_contrast ? high_contrast_record() : native_theme(desktop);
        expected.id = "native";
        EXPECT_EQ(theme, expected) << variable.value_or("unset");
    }
}

TEST(NativeTheme, WithoutAnAccentItIsTheClassicLookWithReadableMutedText) {
    const Theme theme = native_theme({});
    EXPECT_EQ(theme.name, "Classic");
    for (const auto* palette : {&theme.light, &theme.dark}) {
        EXPECT_GE(contrast_ratio(palette->text_muted, palette->window), 4.5f);
        Palette rest = *palette;
        // The palette is told apart by address, so the light one is compared with the classic
        // light and the dark one with the classic dark.
        const Palette& classic = palette == &theme.light ? classic_theme().light : classic_theme().dark;
        // With the muted text put back to the classic value, equality covers every remaining
        // field, including ones added to Palette later if its comparison includes them.
        rest.text_muted = classic.text_muted;
        EXPECT_EQ(rest, classic) << "nothing else changes";
    }
}

TEST(NativeTheme, DesktopHighContrastColoursGiveOneDerivedPaletteForBothModes) {
    platform::SystemLook look;
    look.high_contrast = {{{0, 0, 0}, {255, 255, 255}, {26, 235, 255}, {0, 0, 0}, {255, 255, 0}, {63, 242, 63}}};
    // An accent is set along with the high-contrast colours, and the name expected below shows
    // that the colours decide the look.
    look.accent = accent_shades(rgb(0x2a, 0x7a, 0xb0));
    look.apps_dark = false;
    const Theme theme = native_theme(look);
    EXPECT_EQ(theme.light, theme.dark);
    EXPECT_EQ(theme.name, "High contrast");
    EXPECT_EQ(theme.light.window, rgb(0, 0, 0));
    EXPECT_EQ(theme.light.text, rgb(255, 255, 255));
    // Only this flag changes between the two builds, so a difference from the earlier theme could
    // come from nothing else.
    look.apps_dark = true;
    EXPECT_EQ(native_theme(look), theme) << "the dark flag changes nothing";
}

}  // namespace
}  // namespace harvel::ui::theme
