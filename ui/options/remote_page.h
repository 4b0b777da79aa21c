#pragma once
// "Remote control" (page 11): the phone remote's switch, where it listens
// and its port, the server's state as it changes with the address to open
// and the certificate's fingerprint, the paired devices, "Pair a device..."
// and "Remove". The switch, address and port wait for OK; pairing and
// removing reach the running server at once.

#include "app/options/options_state.h"
#include "ui/memory/widget_ui.h"

namespace harvel::ui::options {

void remote_page(memory::WidgetUi& ui, app::options::OptionsState& state, memory::Point origin);

}  // namespace harvel::ui::options
