#pragma once
// The crash report window's contents over its frame, inside the crash
// form's pane (620 × 540 points, mirrored within them in a right-to-left
// language): the heading by why it opened, the paragraph, the note box,
// the report as the job wrote it, the one status line, the dump's box and
// the five buttons. What it says comes from the form's rules
// (app/crashui/crash_form.h); a click is handed back for the window's run
// to carry out (crash_actions.h). Window thread only.

#include <optional>
#include <string>
#include <string_view>

#include "app/crashui/crash_form.h"
#include "app/crashui/report_state.h"
#include "ui/crash_window/crash_window_frame.h"
#include "ui/memory/widget_ui.h"

namespace harvel::ui::crash_window {

enum class CrashAction { None, Send, Copy, OpenFolder, Restart, Close };

// What the window keeps between frames, beside its frame's state.
struct CrashWindowView {
    app::CrashSituation situation;
    app::CrashReportState state;  // the job's, as of this frame
    bool can_send = false;        // the build names a code host
    bool dump_readable = false;   // the report's dump file is there
    std::string note;
    bool attach_dump = false;
    std::optional<std::string> action_status;  // an action's outcome stays for good
    bool restart_asked = false;                 // Restart closes the window, then restarts
};

inline constexpr std::string_view crash_explanation =
    "A report was saved. Sending it to the developers on GitHub helps them fix this; you can read everything it "
    "holds below first. Nothing is sent by itself: Send opens the report form in your browser, filled in, for you "
    "to check and submit.";
inline constexpr std::string_view crash_note_label = "What were you doing when it happened? (optional)";
inline constexpr std::string_view crash_report_label = "The report";
inline constexpr std::string_view crash_reading = "Reading the crash data\u2026";
inline constexpr std::string_view crash_dump_box =
    "Also attach the crash data (.dmp): it may hold addresses, cookies and passwords";

// One frame; the button clicked in it (Close too for the window's own
// close request).
CrashAction crash_report_window(CrashWindowState& state, memory::WidgetUi& ui, CrashWindowView& view);

}  // namespace harvel::ui::crash_window
