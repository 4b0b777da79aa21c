#pragma once
// A soft glow behind a title: a rounded box widened by `spread`, whose
// edge fades out over `blur` points, laid down as rings of falling alpha
// (a box blur's look without an off-screen pass).

#include "ui/widgets/paint/painter.h"

namespace harvel::ui::caption {

void paint_soft_box(const widgets::Painter& painter, const widgets::Rect& rect, float radius, float blur,
                    float spread, widgets::Colour colour);

}  // namespace harvel::ui::caption
