/*
 * Works out how a window must shrink, grow or move to stay within its monitor, then sends the
 * result for the main window. fit_window decides from plain values alone: it settles the inner
 * size first and derives the outer corner from that size. fit_window_to_monitor gathers those
 * values from the viewport state and turns each part that is set into one command.
 */
#include "ui/dialogs/frame/window_fit.h"

#include <algorithm>
#include <cmath>

namespace harvel::ui::dialogs {
namespace {

float distance(float dx, float dy) { return std::sqrt(dx * dx + dy * dy); }

// Kept inside [low, high - size]; the low edge wins when it does not fit.
float kept_inside(float value, float low, float high, float size) { return std::max(low, std::min(value, high - size)); }

}  // namespace

WindowFit fit_window(const DialogScreen& screen, const WindowNow& now, Extent minimum,
                     std::optional<Extent> content) {
    WindowFit fit;
    if (now.maximized || now.minimized) return fit;
    // The monitor is chosen by the window's centre, so a window across two monitors is fitted to
    // the one holding its middle.
    const Spot centre{now.outer_position.x + now.outer.width / 2, now.outer_position.y + now.outer.height / 2};
    const auto room = monitor_room(screen, centre.x, centre.y);
    if (!room) return fit;
    // The cap never drops below 120 points, so a room 90 wide still allows a width of 120.
    const float room_width = std::max(room->width, smallest_room);
    const float room_height = std::max(room->height, smallest_room);
    Extent wanted = now.inner;
    if (content) {
        // Each overflow costs room in the other direction. Content of 500 by 900 in a room of 1000
        // by 700 wants 517 by 900, and the cap below makes that 517 by 700.
        wanted.width = content->width + (content->height > room_height ? scroll_bar_room : 0);
        wanted.height = content->height + (content->width > room_width ? scroll_bar_room : 0);
    }
    wanted.width = std::min(wanted.width, room_width);
    wanted.height = std::min(wanted.height, room_height);
    // The caller's smallest wins over the cap, but never beyond the room
    // itself (before its floor).
    wanted.width = std::max(wanted.width, std::min(minimum.width, room->width));
    // With a minimum of 400, a room of 600 raises a wanted height of 250 to 400, while a room of
    // 300 raises it to 300 only.
    wanted.height = std::max(wanted.height, std::min(minimum.height, room->height));
    // Both directions are measured together: 0.4 in each is about 0.57 and counts as a change, 0.4
    // in one alone does not. The threshold keeps rounding from sending a command every time.
    if (distance(wanted.width - now.inner.width, wanted.height - now.inner.height) > 0.5f) fit.inner_size = wanted;

    const auto work = monitor_work_area(screen, centre.x, centre.y);
    // A size already decided is still returned when the work area is unknown.
    if (!work) return fit;
    // The frame's thickness, outer less inner, is carried over to the new size.
    const Extent outer{now.outer.width - now.inner.width + wanted.width,
                       now.outer.height - now.inner.height + wanted.height};
    // In a work area from 0 to 1000, a window 500 wide at x 700 moves to 500. One 1200 wide goes
    // to 0, so its left edge stays visible.
    const Spot moved{kept_inside(now.outer_position.x, work->left, work->right, outer.width),
                     kept_inside(now.outer_position.y, work->top, work->bottom, outer.height)};
    if (distance(moved.x - now.outer_position.x, moved.y - now.outer_position.y) > 0.5f) fit.outer_position = moved;
    return fit;
}

void fit_window_to_monitor(app::FrameContext& context, const DialogScreen& screen, Extent minimum,
                           std::optional<Extent> content) {
    const app::ViewportState state = context.viewport();
    // All four values are optional and are dereferenced below, so this check must stay ahead of
    // them.
    if (!state.outer_position || !state.inner_size || !state.maximized || !state.minimized) return;
    // The window manager's frame is not known here: the client area stands
    // for the outer rectangle (the corner is the client's, static gravity).
    const Extent inner{static_cast<float>(state.inner_size->width), static_cast<float>(state.inner_size->height)};
    const WindowNow now{.outer_position = {static_cast<float>(state.outer_position->x),
                                           static_cast<float>(state.outer_position->y)},
                        .inner = inner,
                        .outer = inner,
                        .maximized = *state.maximized,
                        .minimized = *state.minimized};
    const WindowFit fit = fit_window(screen, now, minimum, content);
    // The size goes out before the position, which was worked out for the new size.
    if (fit.inner_size) context.send_viewport_command(app::viewport::InnerSize{fit.inner_size->width, fit.inner_size->height});
    if (fit.outer_position) {
        context.send_viewport_command(app::viewport::OuterPosition{fit.outer_position->x, fit.outer_position->y});
    }
}

}  // namespace harvel::ui::dialogs
