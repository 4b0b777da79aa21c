#pragma once
// The gallery: every painting primitive of the kit in each look and text in
// each script the interface writes, on one page, so a look at a screenshot
// (or a probe of its pixels) shows what the painter and the text engine
// put on screen. Widget pages join it as the kit grows.

#include "ui/text/text_paint.h"
#include "ui/widgets/paint/painter.h"

namespace harvel::ui::gallery {

// The page's size in points.
inline constexpr float page_width = 1000;
inline constexpr float page_height = 600;

// Where the pixel probes look: a white backdrop crossed by a black
// one-point line across it (`row`) and one down it (`column`), and the top
// edge of a group frame (at `frame_top`, from `frame_left` to `frame_right`);
// and the program's icon, painted through the image store into `icon`.
struct Probes {
    widgets::Rect backdrop;
    widgets::Rect icon;
    float row = 0;
    float column = 0;
    float frame_top = 0;
    float frame_left = 0;
    float frame_right = 0;
};
const Probes& probes();

// The whole page, from its top-left corner at (0, 0).
void paint_gallery(const widgets::Painter& painter, text::TextCanvas& canvas);

}  // namespace harvel::ui::gallery
