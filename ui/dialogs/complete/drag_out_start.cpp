// Starting a drag out from the "Download complete" window.

#include "ui/dialogs/complete/drag_out_start.h"

#include "app/dialogs/drag_out_job.h"
#include "i18n/tr.h"
#include "logging/logger.h"
#include "platform/dragout/xdnd_source.h"
#include "ui/dialogs/complete/complete_window.h"
#include "ui/host/desktop/lookups.h"

namespace harvel::ui::dialogs {
namespace {

// The window the press began in: the dialog's own, else ours by title.
unsigned long press_window(DialogOwner& owner, const app::CompleteDialog& dialog) {
    // The id may have no window yet, the window may not be native, or its handle may be zero. Each
    // of these falls through to the search by title below.
    if (const auto window_id = owner.host.window_of(complete_dialog_id(dialog.id))) {
        if (DialogWindow* window = owner.host.native(*window_id)) {
            if (const auto handle = window->handle()) return static_cast<unsigned long>(handle);
        }
    }
    GLFWwindow* titled = host::win32::find_own_window(i18n::tr("Download complete"));
    // Zero stands for no window found.
    return titled ? host::win32::x_window(titled) : 0;
}

}  // namespace

void begin_drag_out(app::App& app, DialogOwner& owner, const app::CompleteDialog& dialog) {
    const unsigned long window = press_window(owner, dialog);
    // Under X11 a held button keeps the pointer grabbed by the window that was pressed, so the
    // grab has to go before the drag starts. With no window there is nothing to give up.
    if (window != 0) platform::dragout::give_up_pointer(host::win32::x_display());
    auto started = app::dialogs::start_drag_out(
        window, dialog.dest,
        {.key = dialog.id, .results = app.drag_out_results, .wake = app.window_wake()});
    // A failed start ends here as a warning; the caller gets no result.
    if (!started) logging::logger("harvel::ui")->warn("drag out: {}", started.error());
}

}  // namespace harvel::ui::dialogs
