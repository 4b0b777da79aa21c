#pragma once
// The main window's own caption: when the theme names a caption look (its
// "caption" control is not "system") the window loses the window
// manager's frame and draws the caption bar (Minimize, Maximize, Close)
// over its top 32 points; the bar's buttons and icon go to the window's
// caption hit-testing in whole pixels, so the free band and the 4-point
// edges move and size the window. Otherwise the window manager's caption
// stays and the content starts at the top.

#include <cstdint>
#include <span>
#include <vector>

#include "platform/frames/caption_hit.h"
#include "ui/widgets/paint/painter.h"

struct GLFWwindow;

namespace harvel::ui::memory {
class WidgetUi;
}

namespace harvel::ui::mainframe {

// Each rectangle from `origin`, times `pixels_per_point`, rounded and
// clamped to 32 bits; a NaN gives 0.
std::vector<platform::win32::PixelRect> caption_rects_in_pixels(std::span<const widgets::Rect> rects,
                                                                widgets::Point origin, double pixels_per_point);

struct OwnCaption {
    bool drawn = false;              // as last applied to the window
    GLFWwindow* window = nullptr;    // kept once the switch worked
};

// Follows the theme, draws the bar when it is in effect and acts on its
// buttons; the height the bar takes from the top (0 without one).
float own_caption(memory::WidgetUi& ui, OwnCaption& caption, float width);

}  // namespace harvel::ui::mainframe
