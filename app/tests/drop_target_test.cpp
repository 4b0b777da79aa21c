// The drop target's events and the frame's drops through the App with a
// recording window: the window's first place, a double-click showing the
// main window, the menu's point made relative to the main window, a new
// place rounded and saturated into the settings, the zoom's ratio for the
// open window, and drops on both windows in one frame, drop target first.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "app/tests/app_rig.h"

namespace harvel::app {
namespace {

using DropTarget = test::AppRig;
using Kind = DropTargetEvent::Kind;

class RecordingWindow final : public FrameContext {
public:
    void request_repaint_after(std::chrono::milliseconds) override {}
    void show_window() override { ++shown; }
    ViewportState viewport() const override { return state; }

    ViewportState state;
    int shown = 0;
};

DropTargetEvent event(Kind kind, double x = 0, double y = 0, std::string text = {}) {
    return {.kind = kind, .text = std::move(text), .x = x, .y = y};
}

TEST_F(DropTarget, FirstShowsAtItsSavedPlaceElseInFromTheMainWindowsCorner) {
    auto window = std::make_shared<RecordingWindow>();
    auto app = make_app({}, system_clock(), false, window);
    EXPECT_EQ(app->drop_target_start(), (ViewportState::Point{200, 200}));
    window->state.outer_position = ViewportState::Point{100, 50};
    window->state.inner_size = ViewportState::Size{800, 600};
    EXPECT_EQ(app->drop_target_start(), (ViewportState::Point{810, 140}));
    app->settings.drop_target_pos = model::ScreenPoint{-5, 7};
    EXPECT_EQ(app->drop_target_start(), (ViewportState::Point{-5, 7}));
}

TEST_F(DropTarget, EventsAreHandledInOrder) {
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* what;
        std::vector<DropTargetEvent> events;
        std::optional<ViewportState::Point> main_inner;
        int shown;
        std::optional<DropMenuAsk> menu;
        std::optional<model::ScreenPoint> place;
    };
    const std::vector<Case> cases{
        {"a double-click shows the main window", {event(Kind::DoubleClicked)}, std::nullopt, 1, std::nullopt,
         std::nullopt},
        {"the menu's point less the main window's content corner", {event(Kind::ContextMenu, 410, 312)},
         ViewportState::Point{100, 50}, 0, DropMenuAsk{.x = 310, .y = 262, .seq = 1}, std::nullopt},
        {"the corner unknown counts as (0, 0)", {event(Kind::ContextMenu, 410, 312)}, std::nullopt, 0,
         DropMenuAsk{.x = 410, .y = 312, .seq = 1}, std::nullopt},
        {"a new place is rounded", {event(Kind::Moved, 12.5, -3.6)}, std::nullopt, 0, std::nullopt,
         model::ScreenPoint{13, -4}},
        {"not a number gives 0, beyond the range saturates", {event(Kind::Moved, nan, 1e12)}, std::nullopt, 0,
         std::nullopt, model::ScreenPoint{0, std::numeric_limits<std::int32_t>::max()}},
        {"the last of several moves stays, after the menu",
         {event(Kind::ContextMenu, 1, 2), event(Kind::Moved, 5, 5), event(Kind::Moved, 6, 6)}, std::nullopt, 0,
         DropMenuAsk{.x = 1, .y = 2, .seq = 1}, model::ScreenPoint{6, 6}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto window = std::make_shared<RecordingWindow>();
        auto app = make_app({}, system_clock(), false, window);
        app->list_changed = false;
        app->take_frame_drops(c.events, {}, c.main_inner);
        EXPECT_EQ(window->shown, c.shown);
        EXPECT_EQ(app->drop_menu_ask, c.menu);
        EXPECT_EQ(app->settings.drop_target_pos, c.place);
        EXPECT_EQ(app->list_changed, c.place.has_value());
    }
}

TEST_F(DropTarget, DropsOnBothWindowsReachTheAppDropTargetFirst) {
    auto app = make_app({}, system_clock(), false, std::make_shared<RecordingWindow>());
    const std::string on_target = server->url("/target.bin");
    const std::string on_main = server->url("/main.bin");
    app->take_frame_drops({event(Kind::Dropped, 0, 0, on_target), event(Kind::DoubleClicked)}, {on_main},
                          std::nullopt);
    ASSERT_EQ(app->items.size(), 2U);
    EXPECT_EQ(app->items[0].url.text(), on_target);
    EXPECT_EQ(app->items[1].url.text(), on_main);
}

TEST_F(DropTarget, AZoomChangeGivesTheOpenWindowItsRatioForThatFrameOnly) {
    auto window = std::make_shared<RecordingWindow>();
    auto app = make_app({}, system_clock(), true, window);
    std::vector<std::optional<double>> ratios;
    UpdateHooks hooks;
    hooks.drops = [&] { ratios.push_back(app->drop_target_ratio); };
    app->update(hooks);
    window->set_zoom(1.5);
    app->update(hooks);
    app->update(hooks);
    ASSERT_EQ(ratios.size(), 3U);
    EXPECT_FALSE(ratios[0]);
    ASSERT_TRUE(ratios[1]);
    EXPECT_DOUBLE_EQ(*ratios[1], 1 / 1.5);
    EXPECT_FALSE(ratios[2]);
}

}  // namespace
}  // namespace harvel::app
