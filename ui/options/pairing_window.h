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

// The window's height: the code's whole page, or the few lines of a remote
// no phone can reach (no network address, or this computer only).
float pairing_window_height(remote::RemoteControl& remote);

// `height` as the window was made: Close stands at its bottom.
PairAnswer pairing_window(memory::WidgetUi& ui, float height, remote::RemoteControl& remote, memory::Point origin);

}  // namespace harvel::ui::options
