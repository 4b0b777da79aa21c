#pragma once
// The dialog rig's "playlist": the example playlist page with the sound
// preset 12 in a dialog of its own ("Video", 500 × 290) with the quality
// list under it. It writes "playlist origin X Y" to the error stream once
// (the page's corner in points of the window) and "chosen N" there too
// whenever the chosen count changes, so a test can click rows and buttons.

#include <optional>
#include <string_view>

#include "ui/dialogs/frame/show_dialog.h"

namespace harvel::ui::dialogs::rig {

inline constexpr std::string_view playlist_kind = "playlist";

// None: not this kind.
std::optional<DialogStep<>> show_playlist(std::string_view kind, DialogOwner& owner);

}  // namespace harvel::ui::dialogs::rig
