#pragma once
// Where a dialog window goes and how large it may be, worked out without a
// display from what the frame knows of the screen: the room a monitor
// leaves for a dialog near a point (`monitor_room`), its work area in
// points (`monitor_work_area`), the size fitted to that room with space
// for a scroll bar in a clipped direction (`fit_dialog_size`) and the
// outer position centred over the main window and kept inside the work
// area (`centred_position`). The options window and the per-download
// progress window call the same functions. All sizes are points unless
// they say pixels.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/frames/screen_rects.h"

namespace harvel::ui::dialogs {

using platform::win32::ScreenRect;

struct Extent {
    float width = 0;
    float height = 0;
    bool operator==(const Extent&) const = default;
};

struct Spot {
    float x = 0;
    float y = 0;
    bool operator==(const Spot&) const = default;
};

// Left, top, right, bottom.
struct Area {
    float left = 0;
    float top = 0;
    float right = 0;
    float bottom = 0;
    bool operator==(const Area&) const = default;
};

// What a frame knows of the screen. `work_area_at` answers in pixels for
// the monitor holding a pixel point, else the nearest one; none when the
// monitors can't be read.
struct DialogScreen {
    double zoom = 1;
    double pixels_per_point = 1;
    std::function<std::optional<ScreenRect>(std::int64_t x, std::int64_t y)> work_area_at;
    std::optional<std::string> test_screen;  // QRV_TEST_SCREEN, "WIDTHxHEIGHT" in pixels
    bool offscreen = false;                  // QRV_OFFSCREEN is "1"
};

// The screen of this process: the monitors through `work_area_at` and the
// two test switches read from the environment.
DialogScreen screen_of_process(double zoom, double pixels_per_point,
                               std::function<std::optional<ScreenRect>(std::int64_t, std::int64_t)> work_area_at);

// A dialog is never fitted smaller than this, in points, in either direction.
inline constexpr float smallest_room = 120;
// What a scroll bar takes from the other direction.
inline constexpr float scroll_bar_room = 17;

// "1280x720" as two pixel counts: each side trimmed, split at the first x.
std::optional<Extent> read_test_screen(std::string_view text);

// Nearest whole number, halves away from zero; above the 32-bit range the
// largest 32-bit value, not a number 0.
std::int32_t whole_pixel(double value);

// The room for a dialog near (x, y): the work area less 16 / zoom across
// and 40 / zoom down (the test screen's size instead, when set); none when
// the monitors can't be read.
std::optional<Extent> monitor_room(const DialogScreen& screen, float x, float y);
inline std::optional<Extent> dialog_available_size(const DialogScreen& screen, float x, float y) {
    return monitor_room(screen, x, y);
}

// The work area of the monitor nearest to (x, y), in points; none when
// off screen or unreadable.
std::optional<Area> monitor_work_area(const DialogScreen& screen, float x, float y);
inline std::optional<Area> monitor_work_area_at(const DialogScreen& screen, float x, float y) {
    return monitor_work_area(screen, x, y);
}

// What a body gives up of its height before it scrolls as a whole, and the
// width it adds for its own scroll bar meanwhile (show_dialog.h).
struct Give {
    float height = 0;
    float width = 0;
};

// The wanted inner size kept inside the room of the monitor under the main
// window's centre ((0, 0) without one): a body lower than the room by no
// more than it gives needs no room for the whole body's scroll bar.
Extent fit_dialog_size(const DialogScreen& screen, const std::optional<Area>& main_window, Extent wanted,
                       Give give = {});

// The outer top-left corner of a dialog of this inner size and these
// frame extents (what the window manager adds across and down), centred
// over the main window, then kept inside the work area: when the dialog
// is larger, its left and top edges win.
Spot centred_position(const DialogScreen& screen, const Area& main_window, Extent inner, Extent frame);

}  // namespace harvel::ui::dialogs
