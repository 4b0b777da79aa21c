#pragma once
// The Options window's one sub-window slot after the window has answered
// for a frame: still open, it goes back into the slot with its edits (so
// they outlive frames and page changes); OK writes it into the working
// copy only; Cancel, Escape and its close button drop it. A page that
// opens another window simply puts it in the slot: the one it replaces
// goes unapplied. An account editor that closes or is replaced without OK
// stops its sign-in, which would otherwise wait for the user until its
// code expires; a pairing window that goes withdraws its pairing code.

#include "app/options/options_state.h"

namespace harvel::app::options {

enum class SubWindowAnswer : std::uint8_t { keep_open, ok, cancel };

void settle_sub_window(OptionsState& state, OptionsSubWindow window, SubWindowAnswer answer);

// The Options window closes: a sign-in of the open sub-window is stopped,
// a pairing code it shows withdrawn.
void stop_sub_window_sign_in(const OptionsState& state);

}  // namespace harvel::app::options
