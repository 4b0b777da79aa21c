#pragma once
// The country flags' atlas (512 × 384, 32 × 24 cells in the location
// database's country order), carried in the program and kept in the image
// store as "country-flags": decoded once, one texture for every flag.

#include <cstdint>
#include <span>

#include "ui/widgets/paint/painter.h"

namespace harvel::ui::whereis {

inline constexpr const char* flag_atlas_name = "country-flags";

// The atlas's PNG bytes (written by the build).
std::span<const std::uint8_t> flag_atlas_png();

// Paints country `number`'s cell into the rectangle (recorded as an
// "image" named "country-flags:<number>"); false when it has no cell or
// there is no texture (headless).
bool paint_flag(const widgets::Painter& painter, std::uint8_t number, const widgets::Rect& rect);

}  // namespace harvel::ui::whereis
