// Windows kept inside the work area: the content's size with a scroll
// bar's room where the other direction is clipped, the window's own size
// capped at the room, the caller's smallest, half-point changes left alone,
// the corner moved back inside, and maximized windows left as they are.

#include <gtest/gtest.h>

#include "ui/dialogs/frame/window_fit.h"

namespace harvel::ui::dialogs {
namespace {

// Feeds fit_window made-up screens and windows and compares the size and corner it asks for, where
// an empty value means that part is left alone. screen_with and window_at build the input with
// simple numbers, so the expected fits can be worked out by hand. The second test runs the same
// fit through fit_window_to_monitor, with a context that records the commands it is sent.
const ScreenRect full_hd{0, 0, 1920, 1040};

DialogScreen screen_with(ScreenRect work, std::optional<std::string> test_screen = std::nullopt,
                         bool offscreen = false) {
    // At zoom 1 and one pixel a point, points and pixels are the same numbers. The lambda holds
    // its own copy of the work area and gives it for whatever position is asked.
    return {.zoom = 1, .pixels_per_point = 1, .work_area_at = [work](std::int64_t, std::int64_t) {
                return std::optional<ScreenRect>(work);
            }, .test_screen = std::move(test_screen), .offscreen = offscreen};
}

WindowNow window_at(Spot corner, Extent inner, bool maximized = false) {
    // The outer size equals the inner one, as if the window had no border or caption.
    return {.outer_position = corner, .inner = inner, .outer = inner, .maximized = maximized, .minimized = false};
}

TEST(window_fit, KeepsWindowsInsideTheWorkArea) {
    struct Case {
        const char* what;
        DialogScreen screen;
        WindowNow now;
        Extent minimum;
        std::optional<Extent> content;
        WindowFit fit;
    };
    // The full HD area leaves 1904 x 1000 for the content, 16 and 40 less than the area itself. In
    // the first case 540 is cut to 520, so the width grows by 17 for the bar, from 620 to 637. A
    // window of 800 x 600 at 1500, 700 is moved to 1920 - 800 = 1120 and 1040 - 600 = 440.
    const Case cases[] = {
        {"content taller than the test screen's room: a bar's width more", screen_with(full_hd, "1024x600"),
         window_at({100, 50}, {500, 400}), {0, 0}, Extent{620, 540}, {Extent{637, 520}, std::nullopt}},
        {"too large for the monitor", screen_with(full_hd), window_at({0, 0}, {2000, 1200}), {600, 300},
         std::nullopt, {Extent{1904, 1000}, std::nullopt}},
        {"hanging off the bottom right", screen_with(full_hd), window_at({1500, 700}, {800, 600}), {600, 300},
         std::nullopt, {std::nullopt, Spot{1120, 440}}},
        {"off the top left", screen_with({100, 50, 1920, 1040}), window_at({0, 0}, {800, 600}), {0, 0},
         std::nullopt, {std::nullopt, Spot{100, 50}}},
        {"raised to the smallest", screen_with(full_hd), window_at({10, 10}, {300, 200}), {600, 300},
         std::nullopt, {Extent{600, 300}, std::nullopt}},
        {"a tiny monitor: the floor, the smallest no larger than the room", screen_with({0, 0, 50, 50}),
         window_at({0, 0}, {500, 400}), {600, 300}, std::nullopt, {Extent{120, 120}, std::nullopt}},
        {"less than half a point is left alone", screen_with(full_hd), window_at({0, 0}, {1904.3f, 1000}),
         {600, 300}, std::nullopt, {}},
        {"maximized windows stay", screen_with(full_hd), window_at({0, 0}, {4000, 3000}, true), {600, 300},
         std::nullopt, {}},
        {"off screen: sized, never moved", screen_with(full_hd, std::nullopt, true),
         window_at({1800, 900}, {2000, 300}), {0, 0}, std::nullopt, {Extent{1904, 300}, std::nullopt}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const WindowFit fit = fit_window(c.screen, c.now, c.minimum, c.content);
        EXPECT_EQ(fit.inner_size, c.fit.inner_size);
        EXPECT_EQ(fit.outer_position, c.fit.outer_position);
    }
}

class RecordingContext final : public app::FrameContext {
public:
    void request_repaint_after(std::chrono::milliseconds) override {}
    app::ViewportState viewport() const override { return state; }
    void send_viewport_command(app::viewport::Command command) override { commands.push_back(command); }
    app::ViewportState state;
    std::vector<app::viewport::Command> commands;
};

TEST(window_fit, TheMainWindowIsSentItsFitOnlyWhenItsStateIsKnown) {
    RecordingContext context;
    // Whether the window is minimized is not known yet, so nothing may be sent, although 300 is
    // below the smallest width of 600.
    context.state = {.outer_position = app::ViewportState::Point{1500, 700},
                     .inner_size = app::ViewportState::Size{300, 600},
                     .maximized = false, .minimized = std::nullopt, .focused = true};
    fit_window_to_monitor(context, screen_with(full_hd), {600, 300}, std::nullopt);
    EXPECT_TRUE(context.commands.empty());

    context.state.minimized = false;
    fit_window_to_monitor(context, screen_with(full_hd), {600, 300}, std::nullopt);
    // The corner follows from the new width, not the old one: 1920 - 600 = 1320. The comparison
    // also fixes the order, size before position.
    const std::vector<app::viewport::Command> sent{app::viewport::InnerSize{600, 600},
                                                   app::viewport::OuterPosition{1320, 440}};
    EXPECT_EQ(context.commands, sent);
}

}  // namespace
}  // namespace harvel::ui::dialogs
