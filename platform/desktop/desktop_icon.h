#pragma once
// The program's icon as the desktop shows it beside our harvel.desktop:
// the 256 x 256 PNG the windows use, built into this layer by the build.

#include <cstdint>
#include <span>

namespace harvel::platform {

std::span<const std::uint8_t> desktop_icon_png();

}  // namespace harvel::platform
