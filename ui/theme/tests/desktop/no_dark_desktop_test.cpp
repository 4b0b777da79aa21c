// The look a window starts with where the desktop asks for nothing: run
// once on a private session bus where no portal answers and once with no
// session bus at all (see CMakeLists.txt). The dark-mode flag starts set;
// the window's start must clear it unless the dark setting asks for dark.

#include <gtest/gtest.h>

#include "ui/theme/apply.h"
#include "ui/theme/color_hex.h"
#include "ui/theme/colour_math.h"
#include "ui/theme/publication.h"
#include "ui/theme/start_look.h"
#include "ui/theme/theme_check.h"

namespace harvel::ui::theme {
namespace {

TEST(NoDarkDesktop, TheWindowStartsInTheLightPaletteUnlessTheDarkSettingAsksForDark) {
    const auto wake = app::WakeFunction(app::WakeHandle::make_empty());
    ASSERT_TRUE(dark_mode()) << "the flag is set at start";
    EXPECT_TRUE(start_look("classic", DarkModeSettings{}, wake).empty());
    EXPECT_FALSE(dark_mode()) << "nothing asks for dark";
    EXPECT_EQ(color_hex(active_palette().window), "#f0f0f0");
    EXPECT_EQ(color_hex(active_palette().text), "#000000");

    struct Case {
        DarkModeSettings settings;
        bool dark;
    };
    const Case cases[] = {
        {{.always_dark = false, .dark_mode_support = true}, false},
        {{.always_dark = false, .dark_mode_support = false}, false},
        {{.always_dark = true, .dark_mode_support = true}, true},
        {{.always_dark = true, .dark_mode_support = false}, true},
    };
    for (const auto& c : cases) {
        set_dark_mode(!c.dark);
        evaluate_dark_mode(c.settings, wake);
        EXPECT_EQ(dark_mode(), c.dark) << "always_dark " << c.settings.always_dark << ", following the desktop "
                                       << c.settings.dark_mode_support;
    }
}

TEST(NoDarkDesktop, TheNativeThemeIsTheClassicLookWithItsMutedTextRaisedToRead) {
    EXPECT_TRUE(apply("native").empty());
    const Theme& theme = current();
    EXPECT_EQ(theme.id, "native");
    EXPECT_EQ(theme.name, "Classic");
    EXPECT_EQ(theme.light.accent, classic_theme().light.accent) << "no accent without a portal";
    for (const auto* palette : {&theme.light, &theme.dark})
        EXPECT_GE(contrast_ratio(palette->text_muted, palette->window), 4.5f) << color_hex(palette->text_muted);
}

}  // namespace
}  // namespace harvel::ui::theme
