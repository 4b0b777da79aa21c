// The busy spinner over the headless harness: a ring in the palette's
// table-line colour under a three-quarter arc in its accent, both from the
// dark palette in dark mode; the arc turns with the frame's input time at
// 5 radians a second, and every frame asks for the next at once.

#include "ui/media/spinner/busy_spinner.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <optional>

#include "memory_support.h"
#include "ui/theme/dark_mode.h"
#include "ui/theme/publication.h"

namespace harvel::ui::media {
namespace {

using memory::testing::MemoryTest;

class BusySpinner : public MemoryTest {
protected:
    void TearDown() override {
        theme::set_dark_mode(true);
        MemoryTest::TearDown();
    }

    widgets::PaintRecord spin(ui::testing::HeadlessWindow& window) {
        return recorded_frame(window, [](memory::WidgetUi& ui) {
            busy_spinner(ui, {50, 40}, spinner_radius);
        });
    }

    static std::optional<widgets::PaintedItem> item(const widgets::PaintRecord& record,
                                                    std::string_view kind) {
        for (const auto& painted : record)
            if (painted.kind == kind) return painted;
        return std::nullopt;
    }
};

TEST_F(BusySpinner, RingAndArcInThePalettesColours) {
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        theme::set_dark_mode(dark);
        const theme::Palette& palette = dark ? theme::current().dark : theme::current().light;
        ui::testing::HeadlessWindow window(200, 100);
        const auto record = spin(window);
        const auto ring = item(record, "ring");
        const auto arc = item(record, "polyline");
        ASSERT_TRUE(ring && arc);
        EXPECT_EQ(ring->colour, palette.table_line);
        EXPECT_EQ(arc->colour, palette.accent);
        EXPECT_EQ(ring->rect, (widgets::Rect{44, 34, 56, 46}));
        EXPECT_EQ(window.context().take_shortest(), std::chrono::milliseconds(0));
    }
}

TEST_F(BusySpinner, TheArcTurnsWithTheFramesTime) {
    // The quarter the arc leaves out follows its end: at π/4 it is the one
    // round the right-most point, a quarter turn (π/10 s) later the one
    // round the lowest.
    const double pi = std::acos(-1.0);
    ui::testing::HeadlessWindow window(200, 100);
    window.advance(std::chrono::duration<double>(pi / 20));
    const auto first = item(spin(window), "polyline");
    ASSERT_TRUE(first);
    EXPECT_NEAR(first->rect.x1, 50 + 6 * std::cos(pi / 4), 0.01);
    EXPECT_NEAR(first->rect.y1, 46, 0.01);
    window.advance(std::chrono::duration<double>(pi / 10));
    const auto turned = item(spin(window), "polyline");
    ASSERT_TRUE(turned);
    EXPECT_NEAR(turned->rect.x1, 56, 0.01);
    EXPECT_NEAR(turned->rect.y1, 40 + 6 * std::sin(pi / 4), 0.01);
}

}  // namespace
}  // namespace harvel::ui::media
