#pragma once
// Step 45 of the dialogs' fixed order: the App's progress windows. Their
// view data is kept current for the frame's fingerprint, each window whose
// download is still listed is drawn (a hidden one only while no tray
// exists), one opened again is brought forward, and the actions they hand
// back are applied once all of them were drawn.

namespace harvel::app {
class App;
}

namespace harvel::ui::dialogs {
struct DialogOwner;
}

namespace harvel::ui::progress {

void show_progress_windows(app::App& app, dialogs::DialogOwner& owner);

}  // namespace harvel::ui::progress
