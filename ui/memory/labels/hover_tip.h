#pragma once
// Hover tips: a text shown once the pointer has rested 0.5 s over an
// area, painted after everything else of the window's pass, by our text
// engine in the theme's colours. The text wraps at 400 points (narrower
// when the window is), words longer than a line break between characters,
// and the box stays inside the window, so a tip is never cut.

#include <string>
#include <string_view>
#include <vector>

#include "ui/memory/interaction/area.h"
#include "ui/memory/interaction/window_memory.h"
#include "ui/text/caption_widths.h"

namespace harvel::ui::memory {

class WidgetUi;

inline constexpr double tip_rest = 0.5;        // seconds of rest before a tip shows
inline constexpr float tip_wrap_width = 400;   // points
inline constexpr float tip_padding = 4;        // points between the frame and the text
inline constexpr float tip_margin = 2;         // points kept free at the window's edges

// Shows `text` as the area's tip once the pointer rested over it.
void hover_tip(WidgetUi& ui, const Response& response, std::string_view text);
// The translated text as the tip when `show` is set.
const Response& tr_hover(WidgetUi& ui, const Response& response, bool show, std::string_view text);
// A hover-only area over the rectangle, keyed by its owner and a kind word,
// whose tip is the whole text (for labels that were cut).
void full_text_tip(WidgetUi& ui, const Rect& rect, std::string_view owner, std::string_view kind,
                   std::string_view text);

// The lines of a tip at most `width` wide.
std::vector<std::string> wrap_tip_lines(const text::MeasureText& measure, std::string_view text, float width);
// The tip's box of that size near the pointer (below it, else above),
// inside a window of that size.
Rect place_tip(float width, float height, Point pointer, float window_width, float window_height);

// A tip's lines and box as a window `window_width` wide wraps them.
struct TipBox {
    std::vector<std::string> lines;
    float line_height = 0;
    float ascent = 0;  // the first baseline below a line's top
    float width = 0;   // the box's, its frame and padding included
    float height = 0;
};
TipBox tip_box(WidgetUi& ui, std::string_view text, float window_width);

// Paints the tip asked for in this pass; the pass's end calls it.
void paint_tip(WidgetUi& ui, const TipRequest& tip);

}  // namespace harvel::ui::memory
