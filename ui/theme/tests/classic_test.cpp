// The classic look's record against its golden dump, and the palette the
// dark-mode flag picks from it.

#include <gtest/gtest.h>

#include "ui/theme/color_hex.h"
#include "ui/theme/dark_mode.h"
#include "ui/theme/tests/theme_toml.h"

namespace harvel::ui::theme {
namespace {

TEST(ClassicLook, TheRecordWritesOutAsItsGoldenDump) {
    EXPECT_EQ(testing::theme_toml(classic_theme()), testing::golden("classic.toml", testing::theme_toml(classic_theme())));
}

TEST(ClassicLook, TheFlagPicksWhiteOnDarkGreyOrBlackOnLightGrey) {
    // The flag outlives this test, so its value is saved here and put back at the end for the
    // tests that follow.
    const bool before = dark_mode();
    set_dark_mode(true);
    EXPECT_EQ(color_hex(active_palette(classic_theme()).text), "#ffffff");
    EXPECT_EQ(color_hex(active_palette(classic_theme()).window), "#393939");
    set_dark_mode(false);
    EXPECT_EQ(color_hex(active_palette(classic_theme()).text), "#000000");
    EXPECT_EQ(color_hex(active_palette(classic_theme()).window), "#f0f0f0");
    set_dark_mode(before);
}

TEST(ClassicLook, TheLightFaintIsTheAdditiveGreyAndTranslucentRolesArePremultiplied) {
    const auto& light = classic_theme().light;
    // With premultiplied colours, alpha 0 covers nothing while the channels are still added: this
    // brightens what lies below by 5 per channel.
    EXPECT_EQ(light.toolkit_faint, rgba(5, 5, 5, 0));
    EXPECT_EQ(light.flag_edge, rgba(0, 0, 0, 40));
    // #3497ff at alpha 0x40 = 64.
    EXPECT_EQ(light.list_marquee, rgba(13, 38, 64, 64));
    // Premultiplying gives 0x34 = 52 as 52 * 64 / 255 = 13 and 0x97 = 151 as 38. Writing the hex
    // form divides the alpha out again: 13 * 255 / 64 rounds to 52 and 38 * 255 / 64 to 151, so
    // the text shows the plain colour.
    EXPECT_EQ(color_hex(light.list_marquee), "#3497ff40");
}

TEST(DarkModeFlag, IsTheDarkSettingOrTheDesktopWhenFollowed) {
    struct Case {
        DarkModeSettings settings;
        bool desktop_dark;
        bool expected;
    };
    // The always-dark setting wins alone. The desktop counts only with support on, so the last row
    // stays light on a dark desktop.
    const Case cases[] = {
        {{.always_dark = true, .dark_mode_support = false}, false, true},
        {{.always_dark = false, .dark_mode_support = true}, true, true},
        {{.always_dark = false, .dark_mode_support = true}, false, false},
        {{.always_dark = false, .dark_mode_support = false}, true, false},
    };
    for (const auto& c : cases) EXPECT_EQ(dark_mode_from(c.settings, c.desktop_dark), c.expected);
}

}  // namespace
}  // namespace harvel::ui::theme
