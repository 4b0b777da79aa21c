#pragma once
// When the main window's frame extents are read again: the dialogs ask
// for them each frame, and each reading is a round trip to the X server
// that wakes the window thread while it idles. They are read again when
// the window was moved, sized, maximized or refocused, during a short
// while after it (the window manager may set them a little later), and
// otherwise at a slow pace, for a frame that changed without the window.

#include <chrono>
#include <optional>

#include "ui/dialogs/frame/dialog_host.h"
#include "ui/host/window/native_window.h"

namespace harvel::ui::dialogs {

inline constexpr auto extents_settle = std::chrono::seconds(2);
inline constexpr auto extents_pace = std::chrono::seconds(10);

struct MainExtents {
    using Clock = std::chrono::steady_clock;

    std::optional<FrameExtents> extents;
    std::optional<host::NativeWindow::Seen> seen;  // none: never read
    Clock::time_point read_at;
    Clock::time_point changed_at;

    // Whether to read them again for the window as `now_seen` shows it;
    // a change of the window is noted.
    bool due(const host::NativeWindow::Seen& now_seen, Clock::time_point now);
    void read(std::optional<FrameExtents> found, Clock::time_point now) {
        extents = found;
        read_at = now;
    }
};

}  // namespace harvel::ui::dialogs
