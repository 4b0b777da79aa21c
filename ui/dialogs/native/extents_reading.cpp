/*
 * Compares the window with the state noted last; a change at t makes every call due until t + 2 s.
 */
#include "ui/dialogs/native/extents_reading.h"

namespace harvel::ui::dialogs {

bool MainExtents::due(const host::NativeWindow::Seen& now_seen, Clock::time_point now) {
    if (!seen || *seen != now_seen) {
        seen = now_seen;
        changed_at = now;
        return true;
    }
    return now - changed_at < extents_settle || now - read_at >= extents_pace;
}

}  // namespace harvel::ui::dialogs
