// The interface zoom's steps and the main window's description at start:
// which saved places are used, what the scale and the switches change.

#include <gtest/gtest.h>

#include "ui/host/window/main_window.h"
#include "ui/host/window/zoom.h"

namespace harvel::ui::host {
namespace {

// A percentage goes to the step closest to it: 112 is 2 from 110 and 3 from 115, so it gives 110,
// while 113 gives 115. The override is checked apart, since it replaces the stepped value instead
// of being rounded itself.
TEST(InterfaceZoom, SettingsUseTheNearestStepAndTheOverrideWins) {
    struct Case {
        std::uint32_t percent;
        std::uint16_t step;
    };
    // 105 lies as far from 100 as from 110 and the lower step wins. 137 and 138 stand on either
    // side of 137.5, the middle between 125 and 150. 0 and 1000 end at the outer steps, 100 and
    // 200.
    for (const Case c : {Case{112, 110}, {113, 115}, {105, 100}, {1000, 200}, {0, 100}, {137, 125}, {138, 150},
                         {163, 175}, {162, 150}, {200, 200}}) {
        EXPECT_EQ(nearest_step(c.percent), c.step) << c.percent;
    }
    EXPECT_DOUBLE_EQ(interface_scale(125, std::nullopt), 1.25);
    EXPECT_DOUBLE_EQ(interface_scale(113, std::nullopt), 1.15);
    // 0.75 is below the smallest step and still comes back unchanged, so an override is not held
    // to the steps' range.
    EXPECT_DOUBLE_EQ(interface_scale(200, 0.75), 0.75);
}

// One monitor with its corner at 0, 0. The right and bottom edges are outside, so 1599, 999 is the
// last whole point on it. The scale stays at its default of 1.
MainWindowInputs screen_of_1600_by_1000() {
    MainWindowInputs inputs;
    inputs.on_monitor = [](double x, double y) { return x >= 0 && y >= 0 && x < 1600 && y < 1000; };
    return inputs;
}

// A refused place loses both its size and its position: the window falls back to the design size
// and leaves the position empty for the window manager.
TEST(MainWindowDescription, UsesTheSavedPlaceOnlyWhenItFitsAndNothingOverrides) {
    struct Case {
        const char* name;
        model::WindowPlace saved;
        bool zoom_overridden;
        bool offscreen;
        Size size;
        std::optional<Position> position;
    };
    const Size design{930, 470};
    // The probe point is the corner plus 40, 10. From 1570, 985 it is 1610, 995, beyond the right
    // edge, so the place is refused. From 1559, 989 it is 1599, 999, the last point still on the
    // monitor.
    for (const Case& c : {
             Case{"a valid place", {100, 80, 1000, 600}, false, false, {1000, 600}, Position{100, 80}},
             Case{"too narrow", {100, 80, 599, 800}, false, false, design, std::nullopt},
             Case{"too low", {100, 80, 800, 299}, false, false, design, std::nullopt},
             Case{"the smallest", {100, 80, 600, 300}, false, false, {600, 300}, Position{100, 80}},
             Case{"corner on, caption off", {1570, 985, 1000, 600}, false, false, design, std::nullopt},
             Case{"caption just on", {1559, 989, 1000, 600}, false, false, {1000, 600}, Position{1559, 989}},
             Case{"with QRV_ZOOM", {100, 80, 1000, 600}, true, false, design, std::nullopt},
         }) {
        MainWindowInputs inputs = screen_of_1600_by_1000();
        inputs.saved = c.saved;
        inputs.zoom_overridden = c.zoom_overridden;
        inputs.offscreen = c.offscreen;
        const WindowDescription description = main_window_description(inputs);
        EXPECT_EQ(description.inner_size, c.size) << c.name;
        EXPECT_EQ(description.position, c.position) << c.name;
    }
}

TEST(MainWindowDescription, ScalesTheDesignSizeAndSetsTitleIconAndClass) {
    MainWindowInputs inputs = screen_of_1600_by_1000();
    inputs.scale = 1.25;
    const WindowDescription description = main_window_description(inputs);
    // 930 x 1.25 is 1162.5 and 470 x 1.25 is 587.5: the description keeps the fractions, and
    // rounding waits until the window is made.
    EXPECT_EQ(description.inner_size, (Size{1162.5, 587.5}));
    EXPECT_EQ(description.min_inner_size, (Size{750, 375}));
    EXPECT_EQ(description.title, "Harvel 0.5.3");
    EXPECT_EQ(description.app_id, "harvel");
    ASSERT_NE(description.icon, nullptr);
    EXPECT_EQ(description.icon->width, 256);
    EXPECT_EQ(description.icon->height, 256);
    EXPECT_TRUE(description.visible);
    EXPECT_TRUE(description.active);
    EXPECT_TRUE(description.taskbar);
}

// The first check proves that the saved state does maximize an ordinary start, so the later false
// comes from the off-screen switch alone.
TEST(MainWindowDescription, OffscreenRunsAndSessionStartsStayOutOfSight) {
    MainWindowInputs inputs = screen_of_1600_by_1000();
    inputs.saved = model::WindowPlace{100, 80, 1000, 600};
    inputs.saved_maximized = true;
    EXPECT_TRUE(main_window_description(inputs).maximized);

    inputs.offscreen = true;
    inputs.offscreen_position = {-20000, -20000};
    const WindowDescription offscreen = main_window_description(inputs);
    EXPECT_FALSE(offscreen.maximized);
    EXPECT_FALSE(offscreen.active);
    EXPECT_FALSE(offscreen.taskbar);
    EXPECT_EQ(offscreen.position, (Position{-20000, -20000}));
    // The saved 1000 x 600 would be usable here, so the design size shows that an off-screen run
    // ignores it.
    EXPECT_EQ(offscreen.inner_size, (Size{930, 470}));

    MainWindowInputs session = screen_of_1600_by_1000();
    session.started_with_session = true;
    EXPECT_FALSE(main_window_description(session).visible);
}

TEST(AppIcon, TheBuiltInPictureDecodesAndABrokenOneGivesNone) {
    const auto icon = app_icon();
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->rgba.size(), 256U * 256U * 4U);
    EXPECT_EQ(app_icon().get(), icon.get()) << "made once and shared";
    // The first 100 bytes keep the PNG's start but not its whole picture, which tests a decode
    // that fails midway and not just a wrong signature.
    const std::vector<std::uint8_t> truncated(app_icon_png().begin(), app_icon_png().begin() + 100);
    EXPECT_TRUE(decode_png(truncated).empty());
    EXPECT_TRUE(decode_png({}).empty());
}

}  // namespace
}  // namespace harvel::ui::host
