#pragma once
// The named jobs the window and the application core start, each on a
// thread named for what it does: renaming a finished file, opening a file,
// "Open with", showing a file in its folder, a browser, the power options
// and turning the computer off. Each reports through a channel or a
// notice, never back into the caller.

#include <filesystem>
#include <optional>
#include <string>

#include "app/launch/channel.h"
#include "app/launch/spawn.h"
#include "platform/power/logind.h"

namespace harvel::app::launch {

// The completion action that hangs up a dial-up connection: there is none
// to hang up here, which it says in the log.
void hang_up_dial_up();

// "open browser": `program` (a path, or a name on PATH) with `address`.
void spawn_open_browser(std::string program, std::string address);

// "open file" and "open with"; a missing file or a failure is a notice.
void spawn_open_file(std::filesystem::path file, bool dragged_out);
bool open_file_job_work(const std::filesystem::path& file, bool dragged_out);
void spawn_open_with(std::filesystem::path file, bool dragged_out);

// "show in folder": the file selected in its file manager's window; a
// folder is opened itself. `after_drag_out` turns a missing file into the
// notice that the drag moved it.
void spawn_show_in_folder(std::filesystem::path path, bool after_drag_out);
void show_in_folder_job_work(const std::filesystem::path& path, bool after_drag_out);
void show_in_folder(const std::filesystem::path& path);

// The turn-off action: logind is asked on a thread of its own ("turn
// off"); a refusal becomes the notice "Turn off computer". Forcing asks
// the same: only root may pass over another program's inhibitor.
void turn_off(platform::TurnOff action, bool force);
void turn_off_work(platform::TurnOff action);

}  // namespace harvel::app::launch
