#pragma once
// The windowed frame's tray stage: the icon made once, its menu and
// tooltip kept current, its commands carried out, a start with the session
// waiting in it (minimized after 30 s without it), a hidden window brought
// back minimized when no tray shows it, a minimized window hidden into it
// with `minimize_to_tray`, and memory trimmed 2 s, 120 s and then every
// 10 minutes after hiding. Also the two ways into it from outside the
// stage: the close button and the show/hide shortcut.

#include <string>

namespace harvel::app {
class App;
}

namespace harvel::app::tray {

void tray_stage(App& app);
// The tooltip's lines: the product and version, then the running
// downloads' summary, then the downloads finished while snoozed.
std::string tooltip_text(const App& app);
// The shortcut or a click: hide a window in front, show one that is not.
void hotkey_pressed(App& app);
void icon_clicked(App& app);

}  // namespace harvel::app::tray
