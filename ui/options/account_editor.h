#pragma once
// The "Add an account" body: the service, a sign-in in the browser (the
// code, "Copy code", "Open the page" and the countdown while the service
// waits for the user) or Mega-Debrid's user name and password, the token
// row, "Find my token", the status line and OK / Cancel, OK only once
// signed in. A code message longer than three lines makes the window
// taller from the next frame on; every control below it moves down.

#include "app/options/account_sign_in.h"
#include "app/wake/wake.h"
#include "ui/memory/widget_ui.h"
#include "ui/options/option_widgets.h"

namespace harvel::ui::options {

inline constexpr std::string_view account_window_id = "opt-account";

PairAnswer account_editor(memory::WidgetUi& ui, float width, app::options::AccountEditor& editor,
                          const app::WakeFunction& wake, memory::Point origin);

}  // namespace harvel::ui::options
