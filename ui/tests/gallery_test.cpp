// The gallery program on an Xvfb of the test's own at each interface zoom:
// it draws its page, and a one-point line there covers exactly the pixel
// rows (or columns) its snapped edges give, at least one, solid in its
// colour, with no smoothed fringe beside it; so does a group frame's edge.
// An image of the image store shows where it was painted. The shots stay in the working folder as
// gallery-<zoom>-<test>.png. Skipped, saying why, without Xvfb. The page is
// in the light look, as nothing on that display asks for dark.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "ui/tests/gallery/gallery.h"
#include "ui/tests/page/page_shot.h"
#include "ui/theme/colour.h"
#include "ui/theme/theme.h"

namespace harvel::ui::gallery {
namespace {

using namespace std::chrono_literals;

using page::pixel;
using page::Shot;

constexpr std::array<int, 3> white{255, 255, 255};
constexpr std::array<int, 3> black{0, 0, 0};

class Gallery : public page::OnXvfb<::testing::TestWithParam<float>> {
protected:
    // The gallery's window at the zoom, as the program wrote it.
    Shot shot(float zoom) {
        const std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        char name[160];
        std::snprintf(name, sizeof name, "gallery-%.2f-%.100s.png", static_cast<double>(zoom),
                      test.substr(0, test.find('/')).c_str());
        auto taken = OnXvfb::shot(GALLERY_PROGRAM, name, {"QRV_ZOOM=" + std::to_string(zoom)});
        EXPECT_TRUE(taken) << taken.error();
        return taken.value_or(Shot{});
    }
};

// Down a column (or along a row) over a span: the pixels that are not white.
std::vector<std::pair<int, std::array<int, 3>>> inked(const Shot& shot, int fixed, int from, int to, bool down) {
    std::vector<std::pair<int, std::array<int, 3>>> found;
    for (int i = from; i < to; ++i) {
        const auto colour = down ? shot.at(fixed, i) : shot.at(i, fixed);
        if (colour != white) found.emplace_back(i, colour);
    }
    return found;
}

TEST_P(Gallery, OnePointLinesCoverTheirSnappedPixelsWithoutFringe) {
    const float zoom = GetParam();
    const Shot picture = shot(zoom);
    ASSERT_EQ(picture.width, pixel(page_width, zoom));
    ASSERT_EQ(picture.height, pixel(page_height, zoom));
    const Probes& probe = probes();
    // The Xvfb's desktop asks for no dark look: the gallery draws light.
    const theme::Colour frame = theme::classic_theme().light.group_line;
    const std::array<int, 3> frame_colour{theme::red_of(frame), theme::green_of(frame), theme::blue_of(frame)};
    struct Cut {
        const char* what;
        float line;    // the line's first point, which it covers one point of
        float across;  // where the probe crosses the line, in points
        float from, to;  // the span it looks along, in points
        bool down;
        std::array<int, 3> colour;
    };
    const Cut cuts[] = {
        {"the horizontal line", probe.row, 960, probe.backdrop.y0, probe.backdrop.y1, true, black},
        {"the vertical line", probe.column, 550, probe.backdrop.x0, probe.backdrop.x1, false, black},
        {"the group frame's top edge", probe.frame_top, 875, probe.backdrop.y0, probe.row - 2, true, frame_colour},
    };
    for (const Cut& cut : cuts) {
        SCOPED_TRACE(cut.what);
        // One pixel in from the backdrop's own edges.
        const auto found = inked(picture, pixel(cut.across, zoom), pixel(cut.from, zoom) + 1, pixel(cut.to, zoom) - 1,
                                 cut.down);
        const int first = pixel(cut.line, zoom);
        const int thick = std::max(pixel(cut.line + 1, zoom) - first, 1);
        ASSERT_EQ(found.size(), static_cast<std::size_t>(thick)) << "pixels off the background";
        for (std::size_t i = 0; i < found.size(); ++i) {
            EXPECT_EQ(found[i].first, first + static_cast<int>(i));
            EXPECT_EQ(found[i].second, cut.colour) << "a fringe at pixel " << found[i].first;
        }
    }
}

TEST_P(Gallery, ImagesDrawThroughTheHostsTextures) {
    const float zoom = GetParam();
    const Shot picture = shot(zoom);
    ASSERT_GT(picture.width, 0);
    // The page's own colour around the icon, then how much of the icon's
    // square differs from it: the icon is opaque over most of its square.
    const widgets::Rect icon = probes().icon;
    const auto page = picture.at(pixel(icon.x0, zoom) - 3, pixel(icon.y0, zoom) - 3);
    int differing = 0;
    int all = 0;
    for (int y = pixel(icon.y0, zoom); y < pixel(icon.y1, zoom); ++y) {
        for (int x = pixel(icon.x0, zoom); x < pixel(icon.x1, zoom); ++x) {
            ++all;
            if (picture.at(x, y) != page) ++differing;
        }
    }
    EXPECT_GT(differing, all / 3) << "the icon's square is the page's colour";
}

INSTANTIATE_TEST_SUITE_P(Zooms, Gallery, ::testing::Values(1.0F, 1.25F, 1.5F),
                         [](const ::testing::TestParamInfo<float>& info) {
                             return "zoom_" + std::to_string(static_cast<int>(std::lround(info.param * 100)));
                         });

}  // namespace
}  // namespace harvel::ui::gallery
