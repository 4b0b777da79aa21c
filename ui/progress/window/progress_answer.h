#pragma once
// What one frame of a progress window answers, as plain values: the
// system's close (Alt+F4, the window manager's close) wins over everything
// the frame did; a window that is minimized while minimizing hides it is
// not drawn and answers hidden; the window menu's Hide hides; then the
// drawn caption's button; and Escape closes only a frame whose content
// answered nothing. Window thread only.

#include <optional>

#include "app/progress/progress_window.h"
#include "ui/caption/caption_layout.h"

namespace harvel::ui::progress {

// The frame draws nothing: minimized while minimizing hides, and not closing.
bool skips_drawing(bool closing, bool minimized, bool minimize_hides);

struct ProgressAnswer {
    app::progress::ProgressAction action;
    bool minimize = false;  // minimize the window, after the content was drawn
};

// The pane's answer after the content ran: the window menu's Hide hides,
// then the drawn caption's button decides over the content's answer.
ProgressAnswer pane_answer(std::optional<caption::CaptionKind> clicked, bool hide_request, bool minimize_hides,
                           app::progress::ProgressAction content);

// The window's answer over its pane's: the system's close wins, and Escape
// closes a frame whose answer is idle.
ProgressAnswer window_answer(bool closing, bool escape, ProgressAnswer pane);

}  // namespace harvel::ui::progress
