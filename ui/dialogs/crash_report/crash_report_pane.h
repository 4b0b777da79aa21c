#pragma once
// The crash report window's content: its one fixed form (620 x 540 points:
// the report, the description, the buttons) inside the dialog scroll pane
// "crash-report", so the form keeps its layout in a smaller window and
// scrolls there. The form mirrors inside its own 620 points in a
// right-to-left language, whatever the window's width. The crash window
// itself hands its form in; the pane only frames it.

#include <functional>

#include "ui/memory/interaction/area.h"
#include "ui/scroll/pane/pane_layout.h"

namespace harvel::ui::memory {
class WidgetUi;
}

namespace harvel::ui::dialogs {

inline constexpr float crash_form_width = 620;
inline constexpr float crash_form_height = 540;

// Draws the form at design coordinates + origin.
using CrashForm = std::function<void(memory::WidgetUi&, memory::Point origin)>;

// One frame over the window's `area`; what the pane laid out (no bars when
// the form fits within a physical pixel).
scroll::PaneLayout crash_report_pane(memory::WidgetUi& ui, const memory::Rect& area, const CrashForm& form);

}  // namespace harvel::ui::dialogs
