#pragma once
// Dragging a finished file out of our window onto a file manager, the
// desktop or any other program, as an XDND source on a connection of its
// own: the pointer and keyboard grabbed while the button is held, the
// target under the pointer found by XdndAware (through its XdndProxy),
// the file offered as text/uri-list (its percent-encoded file:// address)
// and text/plain (its path), with Copy, Move and Link allowed; Escape
// cancels. The action the target accepted is the drop's effect. The whole
// drag blocks: it runs on the "drag out" thread.

#include <filesystem>
#include <optional>
#include <string>
#include <variant>

#include "platform/dragout/drag_changes.h"
#include "platform/dragout/drag_watch.h"

namespace harvel::platform::dragout {

struct DragFailed {
    std::string text;
};
struct DragCancelled {};
struct DragDropped {
    std::optional<DragWatch> watch;  // none: no folder could be watched
    std::filesystem::path dragged;   // the file's real path
    DropEffect effect = DropEffect::other;
};
using DragOutcome = std::variant<DragFailed, DragCancelled, DragDropped>;

// The press's grab must be given up first (`give_up_pointer`) so that
// this connection can take the pointer. A file that is gone is Failed
// before anything is grabbed.
DragOutcome drag_out(const std::filesystem::path& file);

// The press's own grab, on the window's connection (an Xlib Display*),
// let go so that the drag can grab the pointer. Window thread.
void give_up_pointer(void* display);

// Our grab took the button's release from the window: it is handed the
// pointer's place with the button still down, then the release.
void release_after_drag(unsigned long window);

}  // namespace harvel::platform::dragout
