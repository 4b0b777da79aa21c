#pragma once
// "Verify checksum": one window per download, where the user pastes the
// checksum its web page gives. A finished file is checked at once on a
// thread of its own; an unfinished download keeps the checksum for the
// engine's check when it finishes. 430 × 118 points, 30 more while the
// file's own checksum is shown.

#include "app/checksum/checksum_view.h"
#include "ui/dialogs/frame/show_dialog.h"

namespace harvel::app {
class App;
}

namespace harvel::ui::dialogs {

inline constexpr Extent checksum_size{430, 118};
inline constexpr float checksum_own_line = 30;

// The window's frame: its answer, with the window's own rules applied.
app::checksum::ChecksumAnswer checksum_window(DialogOwner& owner, app::ChecksumWindowState& window,
                                              const app::checksum::CheckStarter& start);
app::checksum::ChecksumAnswer checksum_body(memory::WidgetUi& ui, app::ChecksumWindowState& window,
                                            const app::checksum::CheckStarter& start, memory::Point origin);

// The fixed order's step: every open window drawn, an ended one dropped
// (its checksum handed in), a window whose download is gone dropped, then
// the handed-in checksums applied to their rows.
void show_checksum_windows(app::App& app, DialogOwner& owner);

}  // namespace harvel::ui::dialogs
