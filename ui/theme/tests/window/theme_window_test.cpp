// The theme's test window on an Xvfb of its own, through the host's real
// renderer: the classic light half reads #f0f0f0 under black text, with
// its ImGui popup in toolkit.window and its ImGui table's faint row adding
// 5 to the face; the dark half #393939 under white text. Leaves theme-window.png in the
// working folder; skipped, saying why, without Xvfb.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>

#include "ui/tests/page/page_shot.h"
#include "ui/theme/color_hex.h"
#include "ui/theme/tests/window/theme_window_layout.h"
#include "ui/theme/theme.h"

namespace harvel::ui::theme::test_window {
namespace {

using page::Shot;

std::array<int, 3> channels(Colour colour) { return {red_of(colour), green_of(colour), blue_of(colour)}; }
std::array<int, 3> grey(int level) { return {level, level, level}; }

std::array<int, 3> at(const Shot& shot, float left, widgets::Point point) {
    return shot.at(page::pixel(left + point.x, 1), page::pixel(point.y, 1));
}

// The darkest and the brightest pixel of a box, by channel sum.
std::pair<std::array<int, 3>, std::array<int, 3>> extremes(const Shot& shot, float left, const widgets::Rect& box) {
    std::array<int, 3> darkest = grey(255);
    std::array<int, 3> brightest = grey(0);
    const auto sum = [](const std::array<int, 3>& c) { return c[0] + c[1] + c[2]; };
    for (int y = page::pixel(box.y0, 1); y < page::pixel(box.y1, 1); ++y) {
        for (int x = page::pixel(left + box.x0, 1); x < page::pixel(left + box.x1, 1); ++x) {
            const auto c = shot.at(x, y);
            if (sum(c) < sum(darkest)) darkest = c;
            if (sum(c) > sum(brightest)) brightest = c;
        }
    }
    return {darkest, brightest};
}

class ThemeWindow : public page::OnXvfb<> {};

TEST_F(ThemeWindow, BothClassicPalettesShowTheirFacesTextPopupsAndFaintRows) {
    const auto shot = OnXvfb::shot(THEME_WINDOW_PROGRAM, "theme-window.png", {"QRV_ZOOM=1"});
    ASSERT_TRUE(shot) << shot.error();
    ASSERT_EQ(shot->width, page::pixel(page_width, 1));
    ASSERT_EQ(shot->height, page::pixel(page_height, 1));

    struct Half {
        const char* what;
        float left;
        const Palette& palette;
        std::array<int, 3> face;
        std::array<int, 3> text;
        std::array<int, 3> faint_row;
    };
    const Half halves[] = {
        // The light faint grey adds 5 to the face; ImGui draws it as that sum.
        {"light", 0, classic_theme().light, grey(0xf0), grey(0x00), grey(0xf5)},
        {"dark", half_width, classic_theme().dark, grey(0x39), grey(0xff), grey(0x3e)},
    };
    for (const Half& half : halves) {
        SCOPED_TRACE(half.what);
        EXPECT_EQ(at(*shot, half.left, face_probe), half.face);
        const auto [darkest, brightest] = extremes(*shot, half.left, text_line);
        EXPECT_EQ(half.left == 0 ? darkest : brightest, half.text) << "the text's solid pixels";
        EXPECT_EQ(half.left == 0 ? brightest : darkest, half.face) << "the face around the text";
        EXPECT_EQ(at(*shot, half.left, faint_probe), half.faint_row) << "ImGui's second table row";
        EXPECT_EQ(at(*shot, half.left, popup_probe), channels(half.palette.toolkit_window))
            << "the popup in toolkit.window " << color_hex(half.palette.toolkit_window);
    }
}

}  // namespace
}  // namespace harvel::ui::theme::test_window
