#pragma once
// The Alt key's tap: Alt pressed and released with no other modifier, key
// or pointer press in between and without the window losing the focus. The
// main window keeps the two flags between frames; the menu bar's keyboard
// entry reads the tap together with the access text, F10 and Ctrl+F2.

#include <optional>
#include <span>
#include <string>

#include "ui/host/frame/frame_input.h"

namespace harvel::ui::memory::ui_input {

struct AltFlags {
    bool down = false;   // Alt is held
    bool clean = false;  // nothing else happened while it was
};

// Over the events in order; true when a tap completed among them.
bool alt_tap(std::span<const host::WindowEvent> events, AltFlags& flags);

struct MenuBarKeys {
    bool alt_tap = false;
    // The last character typed with Alt (without Ctrl), or key name pressed
    // with Alt (without Ctrl or Command), the Alt keys excepted.
    std::optional<std::string> access_text;
    // The Latin letter of the last letter key pressed with Alt (without
    // Ctrl), lower case: the key a Latin layout gives, whatever is typed.
    std::optional<char> latin_letter;
    bool f10_alone = false;
    bool ctrl_f2 = false;
};
MenuBarKeys menu_bar_keys(const host::FrameInput& input, AltFlags& flags);

}  // namespace harvel::ui::memory::ui_input
