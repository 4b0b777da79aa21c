#pragma once
// Pixels go to the GPU with their colour already multiplied by their
// alpha: the renderer blends "one, one minus source alpha", as the theme's
// colours are stored, so nothing is darkened twice or left as a halo.

#include <cstdint>
#include <span>
#include <vector>

namespace harvel::ui::host {

// Straight RGBA bytes to premultiplied ones, rounded to the nearest.
void premultiply_rgba(std::span<std::uint8_t> rgba);
std::vector<std::uint8_t> premultiplied(std::span<const std::uint8_t> straight_rgba);

}  // namespace harvel::ui::host
