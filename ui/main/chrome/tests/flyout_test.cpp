// The flyout frame: a "menu" fill with the theme's flyout radius and a
// one-point "menu.border" outline inside the same rectangle (the kit's
// strokes lie inside the rectangle they are given).

#include <gtest/gtest.h>

#include "memory_support.h"
#include "ui/main/chrome/flyout.h"
#include "ui/theme/dark_mode.h"
#include "ui/theme/publication.h"

namespace harvel::ui::chrome {
namespace {

class ChromeFlyout : public memory::testing::MemoryTest {};

TEST_F(ChromeFlyout, FillAndOutlineShareTheRectangle) {
    ui::testing::HeadlessWindow window(200, 200);
    widgets::PaintRecord record;
    window.frame([&](host::Ui& host) {
        memory::WidgetUi ui(host, nullptr, &record);
        paint_flyout(ui.painter(), {20, 30, 120, 90});
    });
    const theme::Palette& palette = theme::active_palette();
    ASSERT_EQ(record.size(), 2u);
    EXPECT_EQ(record[0].kind, "fill");
    EXPECT_EQ(record[0].colour, palette.menu);
    EXPECT_EQ(record[1].kind, "stroke");
    EXPECT_EQ(record[1].colour, palette.menu_border);
    EXPECT_EQ(record[0].rect, (widgets::Rect{20, 30, 120, 90}));
    EXPECT_EQ(record[1].rect, (widgets::Rect{20, 30, 120, 90}));
    EXPECT_GT(theme::current().sizes.radius_flyout, 0);
}

}  // namespace
}  // namespace harvel::ui::chrome
