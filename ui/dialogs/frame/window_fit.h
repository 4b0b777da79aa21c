#pragma once
// A window kept inside its monitor's work area after its size or the zoom
// changed: the inner size it wants (its content's, with room for a scroll
// bar that will show, else its own) capped at the room, raised to the
// caller's smallest, and its outer corner moved back inside the work area.
// The rule works on plain values; `fit_window_to_monitor` applies it to the
// main window through the frame context's commands.

#include <optional>

#include "app/core/frame_context.h"
#include "ui/dialogs/frame/placement.h"

namespace harvel::ui::dialogs {

// The window as its last frame saw it, in points.
struct WindowNow {
    Spot outer_position;
    Extent inner;
    Extent outer;
    bool maximized = false;
    bool minimized = false;
};

// What to send: each part only when it moves by more than half a point.
struct WindowFit {
    std::optional<Extent> inner_size;
    std::optional<Spot> outer_position;
    bool operator==(const WindowFit&) const = default;
};

WindowFit fit_window(const DialogScreen& screen, const WindowNow& now, Extent minimum,
                     std::optional<Extent> content);

// The main window fitted as it stands; nothing while any part of its state
// is unknown, or it is maximized or minimized.
void fit_window_to_monitor(app::FrameContext& context, const DialogScreen& screen, Extent minimum,
                           std::optional<Extent> content);

}  // namespace harvel::ui::dialogs
