#pragma once
// The windows the Options window opens above itself, run each frame after
// it is drawn: the one small editor of the slot (taken out, drawn, put
// back while it stays open, so its edits outlive page changes; applied
// into the working copy on OK, dropped on Cancel, Escape or its close
// button), then the category editor, then the restore question.

#include "app/options/options_state.h"
#include "ui/dialogs/frame/show_dialog.h"

namespace harvel::ui::options {

// A sub-window, the category editor or the restore question is open.
bool child_window_open(const app::options::OptionsState& state);

void run_sub_window(dialogs::DialogOwner& owner, app::options::OptionsState& state);
void run_category_windows(dialogs::DialogOwner& owner, app::options::OptionsState& state);

}  // namespace harvel::ui::options
