#pragma once
// How long ago the user last used the keyboard or the mouse: the X
// server's screen-saver extension asked on a connection of the platform
// layer's own, opened once. None without a display or the extension.

#include <cstdint>
#include <optional>

namespace harvel::platform {

// Whole seconds since the last input.
std::optional<std::uint64_t> idle_seconds();

}  // namespace harvel::platform
