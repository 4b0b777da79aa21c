#pragma once
// The content of every dialog window, in its own pass: a mirror frame over
// the fitted width (right to left, every widget mirrors inside it), the
// drawn caption when the theme names a caption style (Close, and Minimize
// where offered; its rectangles go to the window for the window manager's
// moves), then the scroll pane below it with the body at its design size.
// Close on the drawn caption makes the frame's answer `Closed` and drops
// the body's. The window's zoom keys are taken before the body sees them.
// A body that gives height (body_give) is laid out in a pane that much
// lower, its bottom row in view.
// The mirror frame is popped on every way out, also when the
// body throws. The options window and the settings pages call it too.

#include <functional>
#include <string_view>

#include "ui/caption/caption_bar.h"
#include "ui/dialogs/frame/dialog_host.h"
#include "ui/dialogs/frame/dialog_step.h"
#include "ui/memory/interaction/area.h"
#include "ui/memory/state/ui_id.h"

namespace harvel::ui::memory {
class WidgetUi;
}

namespace harvel::ui::dialogs {

inline constexpr float drawn_caption_height = 32;  // points

struct DialogPaneInputs {
    float content_width = 0;  // fitted
    bool drawn_caption = false;
    bool offer_minimize = false;
    memory::UiId pane_id = 0;
    std::string_view title;  // translated
    Extent content_size;     // the body's design size
    float give = 0;          // of its height, scrolled inside (show_dialog.h)
    float give_width = 0;
    DialogWindow* window = nullptr;  // none until made
};

// The body draws at design coordinates + origin and answers how it stands.
using PaneBody = std::function<StepKind(memory::WidgetUi&, memory::Point origin)>;

StepKind dialog_pane_layout(memory::WidgetUi& ui, const DialogPaneInputs& inputs, const PaneBody& body);

// How much of its design height a body that may give `give` points gives
// up in an area `area_height` high: what the area lacks, up to `give`;
// nothing while it lacks no more than the pane lets pass (a pixel).
float given_height(float design_height, float give, float area_height, float pixels_per_point);
// The same for the body of the dialog window being drawn, in its pass.
float body_give(memory::WidgetUi& ui, float design_height, float give);

// With the window known its own minimize; the toolkit's otherwise.
void minimize_viewport(memory::WidgetUi& ui, DialogWindow* window);

// The drawn caption's parts handed to the window, in physical pixels from
// the bar's top-left corner, for the window manager's moves.
void register_caption(DialogWindow& window, const caption::CaptionBarResult& drawn, const widgets::Rect& bar,
                      double pixels_per_point);

}  // namespace harvel::ui::dialogs
