#pragma once
// The Helpers window's state and decisions, kept by the gallery or video
// dialog while it is open: which program of each tool runs, the check of
// a program the user picked (run, then recorded only when it answers with
// a version), the download of the own copy, and the last error under the
// rows. One check or download at a time; while one runs every row button
// is off.

#include <array>
#include <asio/any_io_executor.hpp>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "app/tasks/result_slot.h"
#include "app/tasks/tool_install_jobs.h"
#include "app/wake/wake.h"
#include "tools/installed.h"
#include "tools/program_origin.h"
#include "tools/tool.h"

namespace harvel::app::media {

// A check or a download and its slot: the problem text, or none for done.
struct HelperJob {
    tools::Tool tool = tools::Tool::YtDlp;
    HelperRowSlot slot;
};

// What the rows show of each tool, as the disk says.
struct HelperPrograms {
    std::array<std::optional<tools::RunningProgram>, 3> found{};  // the program that runs, by tool
    std::array<std::optional<tools::Installed>, 3> user{};   // the user's choice whose file exists
};

struct HelpersPage {
    std::optional<std::filesystem::path> tools;
    std::array<std::optional<tools::RunningProgram>, 3> found{};
    std::array<std::optional<tools::Installed>, 3> user{};
    std::optional<std::string> last_error;
    std::optional<HelperJob> check;  // a picked program's check, or forgetting the user's
    std::optional<HelperJob> download;
    // The rows' read of the disk while it runs.
    std::shared_ptr<ResultSlot<HelperPrograms>> reading;
    WakeFunction wake = wake_calling({});  // what a finished job or read wakes

    bool idle() const { return !check && !download; }
};

// Blocks on the disk: the finders and the user's choices read again, the
// system's programs asked for their versions.
HelperPrograms read_helper_programs(const std::filesystem::path& tools);

// The same read on the blocking pool; its answer reaches the rows through
// `take_finished_jobs`.
void start_helpers_refresh(HelpersPage& page);

// The row's status line, the first that holds: downloading, checking, a
// too-old gallery-dl of the user's, not installed, the user's program, the
// system's with its version, the own copy. Paths are isolated left to right.
std::string helper_status_text(const HelpersPage& page, tools::Tool tool);

// Beside the tool's name: the system's yt-dlp is over a year old, and the
// offer of the signed own copy.
std::optional<std::string> helper_flag_text(const HelpersPage& page, tools::Tool tool);

// "Use another program..." takes clicks while the window is idle; "Use
// Harvel's own copy" while idle and the tool runs the user's program or the
// system's, and for ffmpeg only where an own copy can be had.
bool can_pick_program(const HelpersPage& page);
bool can_use_own_copy(const HelpersPage& page, tools::Tool tool);

// A finished check or download becomes the last error (none when it
// succeeded), and the rows' read starts again; a finished read is shown.
void take_finished_jobs(HelpersPage& page);

// A picked file is checked off the window thread: refused unless it is an
// absolute path to an executable regular file ("the file isn't a
// program"), else run for its version and recorded by `set_program`.
void start_program_check(HelpersPage& page, tools::Tool tool, const std::filesystem::path& picked);

// Forgets the user's program off the window thread (its failure the last
// error), or starts the own copy's download.
void use_own_copy(HelpersPage& page, tools::Tool tool, const asio::any_io_executor& runtime);

}  // namespace harvel::app::media
