#pragma once
// The windowed frame's show/hide shortcut: the watch made on the first
// frame (never in an off-screen run), the shortcut in force handed to it
// (the Options window's working copy while it is open, nothing while its
// recorder listens), the conflict copied into the window, and a press
// showing or hiding the main window (tray/tray_stage.h).

namespace harvel::app {
class App;
}

namespace harvel::app::hotkey {

void hotkey_stage(App& app);

}  // namespace harvel::app::hotkey
