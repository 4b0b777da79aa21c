#pragma once
// The swatch board's layout: two grids of 13 × 12 squares on white, the
// 156 keyed colours of a palette in record order (row by row), the light
// palette's grid on the left and the dark one's on the right.

#include <cstddef>

#include "ui/theme/palette.h"
#include "ui/widgets/paint/painter.h"

namespace harvel::ui::theme::swatches {

inline constexpr std::size_t columns = 13;
inline constexpr std::size_t rows = 12;
static_assert(columns * rows == palette_role_count);

inline constexpr float square = 24;
inline constexpr float pitch = 28;
inline constexpr float margin = 20;
inline constexpr float grid_width = columns * pitch - (pitch - square);
inline constexpr float grid_height = rows * pitch - (pitch - square);
inline constexpr float page_width = 3 * margin + 2 * grid_width;
inline constexpr float page_height = 2 * margin + grid_height;

// Grid 0 is the light palette's, grid 1 the dark one's.
constexpr widgets::Rect square_at(int grid, std::size_t role) {
    const float x = margin + static_cast<float>(grid) * (grid_width + margin) +
                    static_cast<float>(role % columns) * pitch;
    const float y = margin + static_cast<float>(role / columns) * pitch;
    return {x, y, x + square, y + square};
}

}  // namespace harvel::ui::theme::swatches
