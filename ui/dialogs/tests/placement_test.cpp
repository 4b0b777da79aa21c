// Fitting and placing dialog windows: the room a monitor leaves, the
// scroll bar's share when a direction is clipped, the 120-point floor,
// centring over the main window with the frame extents, the work area's
// limits, the test switches, the kept place for one opening, and the
// height a body gives on a low screen.

#include <gtest/gtest.h>

#include <limits>

#include "ui/dialogs/frame/pane_layout.h"
#include "ui/dialogs/frame/placement.h"
#include "ui/dialogs/frame/placement_records.h"
#include "ui/memory/state/store_rules.h"

namespace harvel::ui::dialogs {
namespace {

// A screen whose work area is the same wherever it is asked for. The lambda copies work, so the
// returned screen does not depend on the argument's lifetime. There is no test screen and
// positions are on screen unless a test changes that.
DialogScreen screen_with(ScreenRect work, double zoom = 1, double p = 1) {
    return {.zoom = zoom, .pixels_per_point = p, .work_area_at = [work](std::int64_t, std::int64_t) {
                return std::optional<ScreenRect>(work);
            }, .test_screen = std::nullopt, .offscreen = false};
}

// With 16 kept free across and 40 down, this leaves a room of 1904 × 1000 at zoom 1.
const ScreenRect full_hd{0, 0, 1920, 1040};

struct FitCase {
    const char* what;
    ScreenRect work;
    Extent wanted;
    Extent fitted;
};

TEST(dialog_frame_fit, KeepsTheDialogInsideTheRoomOfTheMonitor) {
    // A direction that is clipped adds 17 for a scroll bar to the other one, as far as the room
    // allows. A work area of 1000 × 440 leaves 984 × 400, so 300 × 500 becomes 317 × 400; at 316
    // wide the room is 300 and the 17 are lost. The 120 floor limits only the clipping: a 100 × 90
    // dialog is not enlarged to it.
    const FitCase cases[] = {
        {"fits as it is", full_hd, {400, 200}, {400, 200}},
        {"both directions clipped", full_hd, {2000, 1200}, {1904, 1000}},
        {"too high: a bar's width more", {0, 0, 1000, 440}, {300, 500}, {317, 400}},
        {"too high and as wide as the room", {0, 0, 316, 440}, {300, 500}, {300, 400}},
        {"too wide: a bar's height more", {0, 0, 616, 1040}, {700, 200}, {600, 217}},
        {"tiny monitor: the floor", {0, 0, 50, 50}, {400, 300}, {120, 120}},
        {"tiny monitor, smaller dialog", {0, 0, 50, 50}, {100, 90}, {100, 90}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(fit_dialog_size(screen_with(c.work), Area{0, 0, 800, 600}, c.wanted), c.fitted) << c.what;
    }
}

// The room is 400 high and the dialog wants 500, so 100 are lacking. A body that gives all 100
// spares the outer bar and adds only its own bar's width, if it has one. One that gives 50 needs
// both bars: 300 + 17 + 17 = 334.
TEST(dialog_frame_fit, ABodyThatGivesHeightNeedsNoRoomForTheWholeBodysBar) {
    const struct {
        const char* what;
        Give give;
        Extent fitted;
    } cases[] = {
        {"gives nothing: a bar's width more", {}, {317, 400}},
        {"gives enough", {.height = 100, .width = 0}, {300, 400}},
        {"gives enough, with its own bar", {.height = 100, .width = 17}, {317, 400}},
        {"gives too little: both bars' widths", {.height = 50, .width = 17}, {334, 400}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(fit_dialog_size(screen_with({0, 0, 1000, 440}), Area{0, 0, 800, 600}, {300, 500}, c.give), c.fitted)
            << c.what;
    }
    EXPECT_EQ(fit_dialog_size(screen_with(full_hd), Area{0, 0, 800, 600}, {300, 500}, {.height = 100, .width = 17}),
              (Extent{300, 500}))
        << "a body that fits gives nothing";
}

// What a body that may give 150 points gives in a lower area: the pane's
// one-pixel leeway holds, so a window a fractional scale made a quarter
// point short (673 pixels for 505 points at 4/3) gives nothing and shows
// no bars.
TEST(dialog_frame_fit, ABodyGivesWhatTheAreaLacksBeyondAPixelUpToItsGive) {
    // Past the leeway the whole shortage is given, not just the part beyond a pixel: 505 − 503
    // gives 2. At 4/3 a pixel is 0.75 points, so a shortage of 0.25 is ignored. An area of 300
    // lacks 205 and gets the most the body has, 150.
    const struct {
        const char* what;
        float area;
        float pixels_per_point;
        float given;
    } cases[] = {
        {"room enough", 505, 1, 0},
        {"a quarter point short at 4/3", 504.75F, 4.0F / 3, 0},
        {"one pixel short", 504, 1, 0},
        {"two pixels short", 503, 1, 2},
        {"480 points at 144 dpi", 480, 2, 25},
        {"more than it gives", 300, 2, 150},
    };
    for (const auto& c : cases) {
        EXPECT_FLOAT_EQ(given_height(505, 150, c.area, c.pixels_per_point), c.given) << c.what;
    }
    EXPECT_FLOAT_EQ(given_height(505, 0, 300, 1), 0) << "a body that gives nothing";
}

TEST(dialog_frame_fit, RoomFollowsZoomScaleAndTheTestScreen) {
    EXPECT_EQ(monitor_room(screen_with(full_hd), 0, 0), (Extent{1904, 1000}));
    // The free margins shrink with the zoom as the work area does: 1920 / 2 − 16 / 2 = 952 and
    // 1040 / 2 − 40 / 2 = 500.
    EXPECT_EQ(monitor_room(screen_with(full_hd, 2, 2), 0, 0), (Extent{952, 500}));
    DialogScreen test = screen_with(full_hd);
    test.test_screen = " 1280 x 720 ";
    // The test screen replaces the monitor's work area and loses 80 of its height, not 40: 720 −
    // 80 = 640. Blanks around the numbers are accepted.
    EXPECT_EQ(monitor_room(test, 0, 0), (Extent{1264, 640}));
    test.test_screen = "wide";
    EXPECT_EQ(monitor_room(test, 0, 0), (Extent{1904, 1000})) << "a switch that doesn't read counts as unset";
    DialogScreen none = screen_with(full_hd);
    // With no work area to ask for and no test screen, nothing limits the size.
    none.work_area_at = {};
    EXPECT_EQ(fit_dialog_size(none, std::nullopt, {2000, 2000}), (Extent{2000, 2000}));
}

TEST(dialog_frame_fit, ReadsTheTestScreenSwitch) {
    // The whole text must be two numbers with an x between them; a missing number or a third part
    // makes it unreadable.
    EXPECT_EQ(read_test_screen("1280x720"), (Extent{1280, 720}));
    EXPECT_EQ(read_test_screen("1280 x720x3"), std::nullopt);
    EXPECT_EQ(read_test_screen("x720"), std::nullopt);
    EXPECT_EQ(read_test_screen("1280"), std::nullopt);
}

// Values beyond the integer's range are held at its limit and NaN becomes 0, because converting
// such a double directly is undefined in C++.
TEST(dialog_frame_fit, RoundsPixelPointsHalfAwayFromZero) {
    EXPECT_EQ(whole_pixel(405.5), 406);
    EXPECT_EQ(whole_pixel(-2.5), -3);
    EXPECT_EQ(whole_pixel(1e12), std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(whole_pixel(std::numeric_limits<double>::quiet_NaN()), 0);
}

struct PlaceCase {
    const char* what;
    Area main;
    Extent inner;
    Extent frame;
    Spot place;
};

TEST(dialog_frame_place, CentresOverTheMainWindowInsideTheWorkArea) {
    // The first main window has its centre at 960, 520. A frame of 6 × 29 makes the dialog 406 ×
    // 229 outside, so it starts at 757 and 405.5, rounded to 406. At the right edge 16 stay free:
    // 1920 − 400 − 16 = 1504. If both edges cannot be kept, the left and top limits decide, so the
    // title bar stays reachable.
    const PlaceCase cases[] = {
        {"centred, Windows' own frame", {560, 320, 1360, 720}, {400, 200}, {6, 29}, {757, 406}},
        {"centred, no frame", {560, 320, 1360, 720}, {400, 200}, {0, 0}, {760, 420}},
        {"main window at the right edge", {1700, 320, 2100, 720}, {400, 200}, {0, 0}, {1504, 420}},
        {"main window above the top", {0, -500, 400, 100}, {300, 300}, {0, 0}, {50, 0}},
        {"larger than the work area: left and top win", {0, 0, 800, 600}, {2000, 1100}, {0, 0}, {0, 0}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(centred_position(screen_with(full_hd), c.main, c.inner, c.frame), c.place) << c.what;
    }
    DialogScreen offscreen = screen_with(full_hd);
    offscreen.offscreen = true;
    EXPECT_EQ(centred_position(offscreen, {1700, 320, 2100, 720}, {400, 200}, {0, 0}), (Spot{1700, 420}))
        << "off screen, positions are not kept inside a work area";
}

TEST(dialog_frame_place, KeepsItsPlaceForTheOpeningUntilTheZoomChanges) {
    // The store holds both the main window's rectangle and each dialog's kept place, so the order
    // of the calls below matters.
    memory::UiStore store;
    const memory::UiId dialog = memory::dialog_state_id("notice");
    EXPECT_EQ(place_dialog(store, dialog, screen_with(full_hd), {400, 200}, {}), std::nullopt)
        << "without a main window the window manager places it";

    // The earlier call without a main window left no place behind, so the dialog is centred now.
    remember_main_rect(store, {560, 320, 1360, 720}, 1);
    EXPECT_EQ(place_dialog(store, dialog, screen_with(full_hd), {400, 200}, {}), (Spot{760, 420}));
    remember_main_rect(store, {0, 0, 400, 300}, 1);
    EXPECT_EQ(place_dialog(store, dialog, screen_with(full_hd), {400, 200}, {}), (Spot{760, 420}))
        << "moving the main window does not move the dialog";

    // At zoom 2 the stored main window is half as large in points.
    EXPECT_EQ(main_window_rect(store, 2), (Area{0, 0, 200, 150}));
    // The zoom differs from the one the place was kept for, so it is worked out anew from the
    // halved main window: 100 − 50 = 50 across and 75 − 25 = 50 down.
    EXPECT_EQ(place_dialog(store, dialog, screen_with(full_hd, 2, 2), {100, 50}, {}), (Spot{50, 50}));

    memory::note_dialog_opening(store, dialog, 1);
    remember_main_rect(store, {560, 320, 1360, 720}, 1);
    EXPECT_EQ(place_dialog(store, dialog, screen_with(full_hd), {400, 200}, {}), (Spot{760, 420}))
        << "a new opening is placed afresh";
}

// Dialogs opening together ("Download complete" of several files) never
// share a spot; a closed one's spot is free again.
TEST(dialog_frame_place, DialogsOpenAtOnceStepDownAndRightOfEachOther) {
    memory::UiStore store;
    remember_main_rect(store, {560, 320, 1360, 720}, 1);
    // The first call for an id picks a spot and keeps it; later calls for that id return it.
    const auto place = [&](std::string_view id) {
        return place_dialog(store, memory::dialog_state_id(id), screen_with(full_hd), {400, 200}, {});
    };
    EXPECT_EQ(place("complete-1"), (Spot{760, 420}));
    // Each taken spot moves the next dialog on by 24 in both directions: 760 to 784 to 808, and
    // 420 to 444 to 468.
    EXPECT_EQ(place("complete-2"), (Spot{784, 444}));
    EXPECT_EQ(place("complete-3"), (Spot{808, 468}));
    EXPECT_EQ(place("complete-1"), (Spot{760, 420})) << "an open dialog keeps its spot";
    // Noting a new opening drops the kept place of complete-2. The search starts from the centre
    // again, finds it taken and stops at the first free step, although 808, 468 is still in use.
    memory::note_dialog_opening(store, memory::dialog_state_id("complete-2"), 1);
    EXPECT_EQ(place("complete-4"), (Spot{784, 444})) << "the closed one's spot is taken again";
}

}  // namespace
}  // namespace harvel::ui::dialogs
