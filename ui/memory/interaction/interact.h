#pragma once
// Registers a widget's area for this pass and answers what the frame's
// input did to it: hover, press, hold, click, double-click, drag, and for a
// focusable area the focus and its keyboard activation (Space, and Enter
// where the control allows; both taken from the input, so a dialog's own
// Enter test after the widget no longer sees it). A press on a focusable
// area gives it the focus in the next pass.

#include "ui/host/frame/pointer_shape.h"
#include "ui/memory/interaction/area.h"

namespace harvel::ui::memory {

class WidgetUi;

Response interact(WidgetUi& ui, UiId id, const Rect& rect, Sense sense, Layer layer = Layer::body,
                  AreaKeys keys = {});

// The pointer takes the shape while it is over the area (or holds it): an
// I-beam over fields, a hand over links, the resize arrows over splitters.
void pointer_shape_over(WidgetUi& ui, const Response& response, host::PointerShape shape);

}  // namespace harvel::ui::memory
