#pragma once
// The watch "system look": the desktop's light or dark look read through
// the portal, with the XSETTINGS manager's font, resolution and access
// letters' setting, published only when it changes, within 2 s of a change
// (at once when the portal signals it). The first reader of the process
// waits up to 500 ms for the first reading.

#include <chrono>
#include <memory>

#include "app/wake/wake.h"
#include "app/watch/watch_cell.h"
#include "platform/look/portal_look.h"

namespace harvel::app::lookwatch {

using SystemLookCell = WatchCell<platform::SystemLook>;

inline constexpr auto look_poll_interval = std::chrono::seconds(2);
inline constexpr auto first_look_wait = std::chrono::milliseconds(500);

// One reading published, and the window woken when it changed; false
// when the cell asks the watch to stop.
bool system_look_cycle(SystemLookCell& cell, platform::PortalLook& portal);

// Made once; its cycles run on the look watches' thread (look_watches.h).
std::shared_ptr<SystemLookCell> system_look_watch();

// The look for the window: keeps `wake` as the look's wake (the first
// caller's counts) and copies the last reading.
platform::SystemLook read_system_look(const WakeFunction& wake);

}  // namespace harvel::app::lookwatch
