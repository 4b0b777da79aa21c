// The native theme following the desktop through the real system-look
// watch, against the portal stand-in on a private session bus: a new
// accent is published once, at the first frame after the watch reports;
// high contrast gives the high-contrast record whatever the dark flag;
// the dark mode alone only switches palettes.

#include <gtest/gtest.h>

#include <chrono>

#include "app/watch/system_look_watch.h"
#include "ui/theme/apply.h"
#include "ui/theme/high_contrast_record.h"
#include "ui/theme/native_theme.h"
#include "ui/theme/publication.h"
#include "ui/theme/tests/desktop/portal_stand_in.h"
#include "ui/theme/theme_check.h"

namespace harvel::ui::theme {
namespace {

using testing::PortalStandIn;
using testing::until;
using namespace std::chrono_literals;

platform::SystemLook accent_look(Colour accent) {
    platform::SystemLook look;
    look.accent = accent_shades(accent);
    return look;
}

TEST(NativeOnTheBus, TheThemeFollowsTheAccentTheContrastAndTheDarkModeOfTheDesktop) {
    PortalStandIn portal(R"({"accent": [0.1647, 0.4784, 0.6902]})");
    ASSERT_TRUE(portal.started());
    const auto wake = app::WakeFunction(app::WakeHandle::make_empty());
    const DarkModeSettings settings{.always_dark = false, .dark_mode_support = true};
    evaluate_dark_mode(settings, wake);

    EXPECT_TRUE(apply("native").empty());
    EXPECT_EQ(current(), native_theme(accent_look(rgb(42, 122, 176))));

    int restyles = 0;
    int palette_changes = 0;
    ThemeCheck check(watch_sources(wake));
    const CheckHooks hooks{
        .restyle = [&] { ++restyles; },
        .apply_dark_mode = [&] { ++palette_changes; },
        .set_title_bar = [](bool) { return true; },
        .set_menu_dark_mode = {},
        .repaint = {},
    };
    auto now = ThemeCheck::Clock::now();
    const auto frame = [&] { check.run(settings, now, hooks); };
    frame();
    EXPECT_EQ(restyles, 0) << "the look applied is the desktop's";

    const auto cell = app::lookwatch::system_look_watch();
    const auto after_change = [&](const auto& change) {
        const auto seen = cell->generation();
        change();
        EXPECT_TRUE(until([&] { return cell->generation() > seen; })) << "the watch never published";
        frame();
        // Later frames, also past the 2 s check, publish nothing more.
        for (int i = 0; i < 3; ++i) frame();
        now += theme_check_interval + 1s;
        frame();
    };

    after_change([&] { portal.change_look(R"({"accent": [0.8, 0.2, 0.2]})"); });
    EXPECT_EQ(restyles, 1) << "a new accent is published once";
    EXPECT_EQ(current(), native_theme(accent_look(rgb(204, 51, 51))));

    Theme high_contrast = high_contrast_record();
    high_contrast.id = "native";
    after_change([&] { portal.change_look(R"({"accent": [0.8, 0.2, 0.2], "contrast": 1})"); });
    EXPECT_EQ(restyles, 2);
    EXPECT_EQ(current(), high_contrast);

    const auto generation_before = generation();
    const int palettes_before = palette_changes;
    after_change([&] { portal.flip_look(); });
    EXPECT_TRUE(dark_mode());
    EXPECT_EQ(restyles, 2) << "the dark mode alone publishes no theme";
    EXPECT_EQ(generation(), generation_before);
    EXPECT_EQ(palette_changes, palettes_before + 1);
    EXPECT_EQ(current(), high_contrast) << "whatever the dark flag";

    after_change([&] { portal.change_look(R"({"accent": [0.8, 0.2, 0.2], "high-contrast": false})"); });
    EXPECT_EQ(restyles, 3);
    EXPECT_EQ(current(), native_theme(accent_look(rgb(204, 51, 51))));
}

}  // namespace
}  // namespace harvel::ui::theme
