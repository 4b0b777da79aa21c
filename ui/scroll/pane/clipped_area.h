#pragma once
// A scrolled part of a window for one scope: what is painted, the text
// included, is cut to its viewport, and its widgets can only be hit inside
// it (their rectangles stay whole, so a pane can still reveal one). Nested
// parts cut to both viewports. Everything is restored on every way out,
// exceptions included.

#include <optional>

#include "ui/memory/interaction/area.h"
#include "ui/text/fit_audit.h"

namespace harvel::ui::memory {
class WidgetUi;
}

namespace harvel::ui::scroll {

class ClippedArea {
public:
    ClippedArea(memory::WidgetUi& ui, const memory::Rect& viewport);
    ClippedArea(const ClippedArea&) = delete;
    ClippedArea& operator=(const ClippedArea&) = delete;
    ~ClippedArea();

    // The viewport cut by every enclosing one.
    const memory::Rect& clip() const { return clip_; }

private:
    memory::WidgetUi& ui_;
    memory::Rect clip_;
    std::optional<memory::Rect> outer_areas_;
    text::TextRect outer_text_;
};

}  // namespace harvel::ui::scroll
