#pragma once
// Which windows are open, for crash reports: every window notes its id in
// each frame it is drawn, and the end of the main window's frame compares
// this frame's windows with the last frame's, logging "window opened: {id}"
// and "window closed: {id}" for the differences. The record is the window
// thread's own (thread-local), so no lock is needed.

#include <string>
#include <string_view>
#include <vector>

namespace harvel::crash {

// Adds the id to this frame's windows (once, however often it is noted).
void note_window_shown(std::string_view id);
// Logs the windows opened and closed since the last frame, each group in
// sorted order, and starts the next frame with none noted.
void end_frame_windows();
// The windows of the last completed frame, sorted: never a frame's half.
std::vector<std::string> take_record();

}  // namespace harvel::crash
