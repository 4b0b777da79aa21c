// The native theme's test window on an Xvfb of its own, with the portal
// stand-in on the test's private bus giving the accent #2a7ab0: the
// accent on the button, the check, the selection and the progress bar in
// both palettes, then the high-contrast record once the desktop asks for
// contrast. Leaves native-accent.png and native-contrast.png in the
// working folder; skipped, saying why, without Xvfb.

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "ui/tests/page/page_shot.h"
#include "ui/theme/color_hex.h"
#include "ui/theme/high_contrast_record.h"
#include "ui/theme/native_theme.h"
#include "ui/theme/tests/desktop/portal_stand_in.h"
#include "ui/theme/tests/native/native_window_layout.h"

namespace harvel::ui::theme::native_window {
namespace {

using page::Shot;

std::array<int, 3> channels(Colour colour) { return {red_of(colour), green_of(colour), blue_of(colour)}; }

std::array<int, 3> at(const Shot& shot, float left, widgets::Point point) {
    return shot.at(page::pixel(left + point.x, 1), page::pixel(point.y, 1));
}

void expect_halves(const Shot& shot, const Theme& theme) {
    struct Half {
        const char* what;
        float left;
        const Palette& palette;
    };
    for (const Half& half : {Half{"light", 0, theme.light}, Half{"dark", half_width, theme.dark}}) {
        SCOPED_TRACE(half.what);
        const Palette& p = half.palette;
        EXPECT_EQ(at(shot, half.left, face_probe), channels(p.window)) << color_hex(p.window);
        EXPECT_EQ(at(shot, half.left, button_probe), channels(p.button_accent)) << color_hex(p.button_accent);
        EXPECT_EQ(at(shot, half.left, check_probe), channels(p.check_on)) << color_hex(p.check_on);
        EXPECT_EQ(at(shot, half.left, selection_probe), channels(p.selection)) << color_hex(p.selection);
        EXPECT_EQ(at(shot, half.left, progress_probe), channels(p.progress_bar)) << color_hex(p.progress_bar);
    }
}

class NativeWindow : public page::OnXvfb<> {};

TEST_F(NativeWindow, TheDesktopsAccentShowsInBothPalettesAndContrastGivesTheHighContrastRecord) {
    const std::vector<std::string> environment{"QRV_ZOOM=1", "QRV_THEME=native"};
    {
        testing::PortalStandIn portal(R"({"accent": [0.1647, 0.4784, 0.6902]})");
        ASSERT_TRUE(portal.started());
        const auto shot = OnXvfb::shot(NATIVE_WINDOW_PROGRAM, "native-accent.png", environment);
        ASSERT_TRUE(shot) << shot.error();
        platform::SystemLook look;
        look.accent = accent_shades(rgb(0x2a, 0x7a, 0xb0));
        const Theme theme = native_theme(look);
        ASSERT_NE(theme.light.accent, classic_theme().light.accent);
        expect_halves(*shot, theme);
    }
    {
        testing::PortalStandIn portal(R"({"accent": [0.1647, 0.4784, 0.6902], "contrast": 1})");
        ASSERT_TRUE(portal.started());
        const auto shot = OnXvfb::shot(NATIVE_WINDOW_PROGRAM, "native-contrast.png", environment);
        ASSERT_TRUE(shot) << shot.error();
        expect_halves(*shot, high_contrast_record());
    }
}

}  // namespace
}  // namespace harvel::ui::theme::native_window
