#pragma once
// Where the native theme's test window puts its controls, in points from
// the left edge of each half: the light palette on the left half, the dark
// one on the right, each with an accent button, a checked box, a selected
// row, a link and a progress bar, and the points the probes read.

#include "ui/widgets/paint/painter.h"

namespace harvel::ui::theme::native_window {

inline constexpr float half_width = 400;
inline constexpr float page_width = 2 * half_width;
inline constexpr float page_height = 260;

inline constexpr widgets::Rect accent_button{20, 20, 140, 46};
inline constexpr widgets::Rect check_box{170, 25, 186, 41};
inline constexpr float check_label_x = 194;
inline constexpr widgets::Rect selected_row{20, 70, 380, 94};
inline constexpr float link_baseline = 130;
inline constexpr widgets::Rect progress{20, 160, 380, 178};
inline constexpr float progress_fraction = 0.6f;
inline constexpr float persian_baseline = 220;

// Inside the button's face below its caption, the box's corner inside its
// border and away from the tick, the row's end past its text, the bar's
// filled part, and the bare face.
inline constexpr widgets::Point button_probe{30, 24};
inline constexpr widgets::Point check_probe{173, 38};
inline constexpr widgets::Point selection_probe{370, 82};
inline constexpr widgets::Point progress_probe{60, 169};
inline constexpr widgets::Point face_probe{390, 250};

}  // namespace harvel::ui::theme::native_window
