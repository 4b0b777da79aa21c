#pragma once
// How long ago the user last used the keyboard or the mouse: the X
// server's screen-saver extension asked on a connection of the platform
// layer's own, opened once. None without a display or the extension.

#include <cstdint>
#include <optional>

#include "platform/display/display_services.h"

namespace harvel::platform {

namespace x11 {
// Whole seconds since the last input, from the X server.
std::optional<std::uint64_t> screen_saver_idle_seconds();
}  // namespace x11

// Whole seconds since the last input, as the installed display services
// know it: none in a program without a display.
inline std::optional<std::uint64_t> idle_seconds() { return display_services().idle_seconds(); }

}  // namespace harvel::platform
