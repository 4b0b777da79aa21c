#pragma once
// The progress window's pane and its window content, one frame of each.
// The pane draws its own caption over the fitted width when the window is
// undecorated (the theme draws captions) inside a mirror frame, takes the
// zoom keys, and runs the body in the scroll pane below it (at the top in
// a window-manager frame); then the window menu's
// Hide, else the caption's button, decides over the body's answer. The
// window content reads the system's close before anything is drawn, draws
// nothing while the window is minimized and minimizing hides it, lays the
// theme's window colour over the whole window, runs the pane, hands the
// lit menu entry to the screen reader, and lets the close and Escape (on
// an idle answer) close the window. Window thread only.

#include <functional>
#include <span>
#include <string_view>

#include "app/progress/progress_window.h"
#include "ui/caption/caption_layout.h"
#include "ui/dialogs/frame/dialog_host.h"
#include "ui/memory/interaction/area.h"
#include "ui/memory/state/ui_id.h"
#include "ui/progress/window/progress_answer.h"

namespace harvel::ui::memory {
class WidgetUi;
}

namespace harvel::ui::progress {

struct ProgressPaneInputs {
    float content_width = 0;  // fitted
    std::string_view title;   // drawn as it is
    std::span<const caption::CaptionButton> buttons;
    dialogs::DialogWindow* window = nullptr;  // none until made
    memory::UiId pane_id = 0;
    dialogs::Extent content_size;  // the body's size below the caption
    bool minimize_hides = false;
    bool own_caption = true;  // else the window manager frames the window
};

using ProgressBody = std::function<app::progress::ProgressAction(memory::WidgetUi&, memory::Point origin)>;

ProgressAnswer progress_pane_layout(memory::WidgetUi& ui, const ProgressPaneInputs& inputs, const ProgressBody& body);

ProgressAnswer progress_window_content(memory::WidgetUi& ui, const ProgressPaneInputs& inputs,
                                       const ProgressBody& body);

}  // namespace harvel::ui::progress
