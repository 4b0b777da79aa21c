#pragma once
// The program's progress on docks that follow the launcher-entry signal
// (com.canonical.Unity.LauncherEntry's Update for
// "application://harvel.desktop": Dash to Dock, Plank, KDE's task
// manager). The signal goes out from the thread "launcher entry" on a
// session-bus connection of its own, in the order posted, so the window
// thread that posts it never waits for D-Bus.

namespace harvel::platform::desktop {

inline constexpr const char* launcher_entry_app = "application://harvel.desktop";

// Queues one Update with "progress" (0…1) and "progress-visible"; false
// only when the sending thread cannot run.
bool post_launcher_progress(double progress, bool visible);

}  // namespace harvel::platform::desktop
