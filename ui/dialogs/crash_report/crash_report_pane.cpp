/*
 * Runs the caller's form inside a scroll pane at the pane's origin, so the form must be a
 * callable: an empty std::function throws when called.
 */
#include "ui/dialogs/crash_report/crash_report_pane.h"

#include "ui/memory/state/ui_id.h"
#include "ui/memory/widget_ui.h"
#include "ui/scroll/pane/scroll_pane.h"
#include "ui/widgets/mirror/mirror_frame.h"

namespace harvel::ui::dialogs {

scroll::PaneLayout crash_report_pane(memory::WidgetUi& ui, const memory::Rect& area, const CrashForm& form) {
    scroll::PaneScope pane(ui, memory::root_id("crash-report"), area, crash_form_width, crash_form_height);
    {
        const memory::Point origin = pane.origin();
        widgets::MirrorScope mirror(origin.x, origin.x + crash_form_width);
        form(ui, origin);
    }
    // Comes after the inner block, so the form's mirroring has already ended.
    if (pane.scrolls()) pane.finish();
    return pane.layout();
}

}  // namespace harvel::ui::dialogs
