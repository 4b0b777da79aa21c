// The swatch board on an Xvfb of its own: the centre of every square of
// both grids reads its computed colour within one step, a translucent key
// its premultiplied blend over white (list.marquee at alpha 64,
// list.drag-ghost at 160 among them). Leaves theme-swatches.png in the
// working folder; skipped, saying why, without Xvfb.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>

#include "ui/tests/page/page_shot.h"
#include "ui/theme/color_hex.h"
#include "ui/theme/derive_palette.h"
#include "ui/theme/tests/seed_sets.h"
#include "ui/theme/tests/swatches/swatch_board.h"

namespace harvel::ui::theme::swatches {
namespace {

// A premultiplied colour over white, as GL_ONE, GL_ONE_MINUS_SRC_ALPHA
// blends it: c + 255 − a in each channel, at most 255.
std::array<int, 3> over_white(Colour colour) {
    const int a = alpha_of(colour);
    const auto blend = [a](int c) { return std::min(255, c + 255 - a); };
    return {blend(red_of(colour)), blend(green_of(colour)), blend(blue_of(colour))};
}

bool within_one(const std::array<int, 3>& seen, const std::array<int, 3>& wanted) {
    for (std::size_t i = 0; i < 3; ++i)
        if (std::abs(seen[i] - wanted[i]) > 1) return false;
    return true;
}

class Swatches : public page::OnXvfb<> {};

TEST_F(Swatches, EverySquareReadsItsKeysColourOrItsBlendOverWhite) {
    const auto shot = OnXvfb::shot(THEME_SWATCHES_PROGRAM, "theme-swatches.png", {"QRV_ZOOM=1"});
    ASSERT_TRUE(shot) << shot.error();
    ASSERT_EQ(shot->width, page::pixel(page_width, 1));
    ASSERT_EQ(shot->height, page::pixel(page_height, 1));

    const std::array<Palette, 2> palettes{derive_palette(testing::light_seeds), derive_palette(testing::dark_seeds)};
    const auto roles = palette_roles();
    for (int grid = 0; grid < 2; ++grid) {
        SCOPED_TRACE(grid == 0 ? "the light grid" : "the dark grid");
        const Palette& palette = palettes[grid];
        EXPECT_EQ(alpha_of(palette.list_marquee), 64);
        EXPECT_EQ(alpha_of(palette.list_drag_ghost), 160);
        for (std::size_t i = 0; i < roles.size(); ++i) {
            const Colour colour = palette.*roles[i].field;
            const widgets::Rect box = square_at(grid, i);
            const auto seen = shot->at(page::pixel((box.x0 + box.x1) / 2, 1), page::pixel((box.y0 + box.y1) / 2, 1));
            const auto wanted = over_white(colour);
            EXPECT_TRUE(within_one(seen, wanted))
                << roles[i].key << " " << color_hex(colour) << ": read " << seen[0] << "," << seen[1] << ","
                << seen[2] << ", wanted " << wanted[0] << "," << wanted[1] << "," << wanted[2];
        }
    }
}

}  // namespace
}  // namespace harvel::ui::theme::swatches
