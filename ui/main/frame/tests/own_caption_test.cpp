// The drawn caption's rectangles as the window's hit-testing takes them:
// whole pixels from the bar's corner, rounded, clamped to 32 bits, NaN 0.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "ui/main/frame/own_caption.h"

namespace harvel::ui::mainframe {
namespace {

TEST(OwnCaption, RectanglesInWholePixels) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const std::vector<widgets::Rect> rects{{100.2F, 0, 132.6F, 32}, {nan, 1, 3e9F, -3e9F}, {10, 10, 20, 20}};
    const auto pixels = caption_rects_in_pixels(rects, {10, 0}, 1.5);
    using P = platform::win32::PixelRect;
    ASSERT_EQ(pixels.size(), 3U);
    EXPECT_EQ(pixels[0], (P{135, 0, 184, 48}));
    EXPECT_EQ(pixels[1], (P{0, 2, std::numeric_limits<std::int32_t>::max(), std::numeric_limits<std::int32_t>::min()}));
    EXPECT_EQ(pixels[2], (P{0, 15, 15, 30}));
}

}  // namespace
}  // namespace harvel::ui::mainframe
