#pragma once
// The crash report window's frame, run each frame of the crash monitor's
// window around the report's contents: the opening logged, the window's
// dark or light variant set from the published theme's palette (found by
// its translated title), its inner size fitted once into the work area
// (620 × 540 points asked, at least 120 × 120) as soon as its place is
// known, a close request marking it as closing, a repaint every second,
// and the window filled with the palette's window colour under the
// contents. Window thread only.

#include <functional>
#include <string_view>

#include "ui/dialogs/frame/placement.h"
#include "ui/memory/widget_ui.h"

namespace harvel::ui::crash_window {

inline constexpr std::string_view crash_window_title = "Harvel crash report";  // English, translated when shown
inline constexpr std::string_view crash_window_id = "crash-report";
inline constexpr dialogs::Extent crash_window_size{620, 540};
inline constexpr dialogs::Extent crash_window_smallest{120, 120};

struct CrashWindowState {
    bool opened = false;     // the first frame ran
    bool fitted = false;     // the size was fitted to the work area
    bool variant_set = false;  // the title bar's variant reached the window
    bool closing = false;    // the user asked to close it
};

// The report's contents, drawn over the whole window.
using CrashContents = std::function<void(memory::WidgetUi& ui, const widgets::Rect& window)>;

void crash_window_frame(CrashWindowState& state, memory::WidgetUi& ui, const CrashContents& contents);

}  // namespace harvel::ui::crash_window
