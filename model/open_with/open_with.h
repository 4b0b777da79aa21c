#pragma once
// The "Open with" action for a finished file, from the main window and the
// download-complete window alike: checks that the file is still where the
// download left it, asks the desktop which program opens it, and reports
// every failure as a notice of the kind "Open". It waits for the user, so
// callers run it on the "open with" thread, never on the window thread.

#include <string_view>

namespace harvel::model {

// `dragged_out`: the file was dragged out of the download-complete window
// to a place the program cannot know. True when the desktop asked the user
// (also when the user cancelled), false when a notice was posted instead.
bool open_with(std::string_view path, bool dragged_out);

}  // namespace harvel::model
