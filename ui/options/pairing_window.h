#pragma once
// "Pair a device": the pairing code with its QR code and the address to
// open, the code's countdown, "New code" once it can't be used, and the
// paired device's name once one has used it. Everything is read from the
// phone remote each frame; the window asks for a frame every half second
// so the countdown moves. Answers `ok` (Done) once a device has paired,
// `cancel` for Close or Escape.

#include "remote/lib/remote_control.h"
#include "ui/memory/widget_ui.h"
#include "ui/options/option_widgets.h"

namespace harvel::ui::options {

PairAnswer pairing_window(memory::WidgetUi& ui, float width, remote::RemoteControl& remote, memory::Point origin);

}  // namespace harvel::ui::options
