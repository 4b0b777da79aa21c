#pragma once
// Where the theme's test window puts what its probes read, in points from
// the left edge of each half: the classic light look on the left half, the
// dark one on the right, each with a line of text on its face, an ImGui
// table with a row in toolkit.faint and an ImGui popup in toolkit.window.

#include "ui/widgets/paint/painter.h"

namespace harvel::ui::theme::test_window {

inline constexpr float half_width = 400;
inline constexpr float page_width = 2 * half_width;
inline constexpr float page_height = 250;

// The sample line's glyphs lie in `text_line`; the Persian line below it.
inline constexpr widgets::Rect text_line{16, 12, 384, 42};
inline constexpr float text_baseline = 32;
inline constexpr float persian_baseline = 62;
// An ImGui table of two rows from the top of `faint_rows`, each at least
// `faint_row_height`; its second row is the faint one.
inline constexpr widgets::Rect faint_rows{20, 72, 380, 112};
inline constexpr float faint_row_height = 16;
// In the second row whatever ImGui's cell padding adds to the first.
inline constexpr widgets::Point faint_probe{200, 98};
inline constexpr widgets::Rect popup{20, 116, 260, 236};
// Bare face, away from everything painted on it.
inline constexpr widgets::Point face_probe{390, 114};
// Inside the popup, away from its label and its rounded corners.
inline constexpr widgets::Point popup_probe{200, 200};

}  // namespace harvel::ui::theme::test_window
