#pragma once
// The progress bar (determinate, or a sweep for work of unknown length). It
// follows the theme's "progress" look — a thin line, a flat bar, a row of
// blocks or a glossy bar — reads the theme on every call, and follows the
// innermost mirror frame.

#include "ui/widgets/paint/painter.h"

namespace harvel::ui::progress_bars {

using widgets::Colour;
using widgets::Painter;
using widgets::Rect;

// The shares of the bar's inner width a progress bar fills.
struct Filled {
    float from = 0;
    float to = 0;
};
// Determinate: 0 to the clamped fraction. Indeterminate: a segment 0.4
// wide that sweeps in from the left and out of the right once every
// 1/0.6 seconds of `time`.
Filled progress_fill(bool determinate, float fraction, double time);

void paint_progress(const Painter& painter, const Rect& rect, bool determinate, float fraction, double time);
// The bar of a window of its own (a download's progress window): tall, so
// the line look's one-point track becomes a full-height trough the fill
// stands in, and the bar reads as a bar, not a slider's line and knob.
void paint_window_progress(const Painter& painter, const Rect& rect, float fraction, double time);

// The "blocks" and "gloss" looks of a bar filled from `from` to `to`;
// false (nothing painted) for the flat looks, which each caller paints
// its own way.
bool paint_styled_bar(const Painter& painter, const Rect& rect, float from, float to, Colour colour,
                      bool right_to_left);

}  // namespace harvel::ui::progress_bars
