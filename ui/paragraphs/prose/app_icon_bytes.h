#pragma once
// The built-in app icons' PNG bytes, made by the build from the PNGs in
// ui/paragraphs/assets/icons/app/.

#include <cstdint>
#include <span>

namespace harvel::ui::paragraphs {

std::span<const std::uint8_t> app_icon_48_png();
std::span<const std::uint8_t> app_icon_32_png();

}  // namespace harvel::ui::paragraphs
