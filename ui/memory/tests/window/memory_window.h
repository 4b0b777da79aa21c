#pragma once
// The window the memory's tests look at: three focusable areas in drawing
// order (a box named by the caption "&Name:" beside it, and two buttons),
// and a label cut to its width whose whole text is its hover tip. Shared
// by the headless tree dump and the program the Xvfb tests drive.

#include <string>

#include "ui/memory/widget_ui.h"

namespace harvel::ui::memory::testing {

inline constexpr float memory_window_width = 480;
inline constexpr float memory_window_height = 220;

struct MemoryWindowOptions {
    bool keyboard_cues = false;  // as the main window and menus set it
    bool persian = false;        // the cut label in Persian
};

// The areas' names in their order, and the cut label's whole text.
inline constexpr const char* memory_window_areas[] = {"name", "start", "stop"};
std::string memory_window_long_text(bool persian);
// Where the cut label is, in points (for the pointer to rest on).
Rect memory_window_cut_label();

// One pass; returns the focused area's name ("none" when no area has it).
std::string memory_window(WidgetUi& ui, const MemoryWindowOptions& options);

}  // namespace harvel::ui::memory::testing
