#pragma once
// The window each of the two watch modules wakes: the look module's cell
// is filled by the first reader of a look value that passes its wake, the
// clipboard module's when the window is made. A wake asked for while a
// cell is still empty is skipped.

#include <string>

#include "app/launch/spawn.h"
#include "app/made/made_value.h"
#include "app/wake/wake.h"

namespace harvel::app {

SetOnceCell<WakeFunction>& look_wake_cell();
SetOnceCell<WakeFunction>& clipboard_wake_cell();

void wake_through(const SetOnceCell<WakeFunction>& cell);

namespace lookwatch {
// Starts a look watch's thread; when none starts, its cell keeps its first
// state for good, which the warning says.
void start(const std::string& name, launch::Job body);
}  // namespace lookwatch

}  // namespace harvel::app
