#pragma once
// What the App keeps about the notification-area icon and the hidden
// window: the icon (made once, by the first windowed frame), the start
// with the session's wait for it, the memory trims while hidden and the
// last moment the window had the focus.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "app/core/clock.h"
#include "platform/tray/tray.h"

namespace harvel::app::tray {

// 0 covered, 1 uncovered, 2 unknown (no window manager says).
enum class Covered : std::uint8_t { Covered = 0, Uncovered = 1, Unknown = 2 };

struct TrayUpkeep {
    using Instant = Clock::Instant;
    using Maker = std::function<std::unique_ptr<platform::tray::Tray>(platform::tray::TrayStart)>;

    std::unique_ptr<platform::tray::Tray> icon;
    bool tried = false;
    // Tests hand in their own; none: the desktop's StatusNotifierItem.
    Maker make;
    std::optional<Instant> made_at;
    // A start with the session that waits for the icon to show.
    bool startup_wait = false;
    std::optional<Instant> last_check;
    // Trims while hidden: how many so far and when the next one is due.
    std::uint32_t trims = 0;
    std::optional<Instant> next_trim;
    bool hidden_seen = false;
    std::function<void()> trim_memory;
    std::optional<Instant> last_focus;
    bool minimized_seen = false;
    // Whether another window lies over the main one.
    std::function<Covered()> covered;
};

}  // namespace harvel::app::tray
