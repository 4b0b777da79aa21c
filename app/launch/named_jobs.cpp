/*
 * Desktop actions, most of them split into a function that does the work on the caller's thread
 * and one that spawns it on a named thread. Arguments are moved into the job, so the caller need
 * not outlive it. Opening a file and turning off report failure through notices; showing a file
 * falls back from the file manager to the parent folder, and a browser's outcome is dropped.
 */
#include "app/launch/named_jobs.h"

#include <sys/stat.h>

#include "app/made/process_values.h"
#include "i18n/tr.h"
#include "logging/logger.h"
#include "model/notices/notice_list.h"
#include "model/open_with/open_notices.h"
#include "model/open_with/open_with.h"
#include "platform/desktop/file_manager.h"
#include "platform/programs/child_program.h"
#include "platform/programs/opener.h"

namespace harvel::app::launch {

namespace {

namespace fs = std::filesystem;

constexpr const char* turn_off_notice_kind = "Turn off computer";
constexpr const char* folder_notice_kind = "Open folder";

// Follows symbolic links, so a link whose target is gone counts as missing. Any other stat failure
// does too, such as a folder on the way that may not be searched.
bool metadata_readable(const fs::path& path) {
    struct stat metadata {};
    return ::stat(path.c_str(), &metadata) == 0;
}

bool is_folder(const fs::path& path) {
    struct stat metadata {};
    return ::stat(path.c_str(), &metadata) == 0 && S_ISDIR(metadata.st_mode);
}

// A program's outcome is its own to show: a failure to start is dropped.
void run_unwatched(std::vector<std::string> arguments) {
    // A slash marks a path to run as it stands, such as "/opt/web/run"; a bare "web" is looked up
    // on PATH. The list must not be empty, since its first element is read.
    const auto lookup = arguments.front().find('/') == std::string::npos ? platform::ProgramLookup::on_path
                                                                           : platform::ProgramLookup::exact;
    [[maybe_unused]] const auto ended = platform::run_program(arguments, lookup);
}

void open_parent(const fs::path& path) {
    const fs::path parent = path.parent_path();
    // A bare file name has an empty parent, and a parent may be gone as well; in both cases
    // nothing is opened.
    if (parent.empty() || !is_folder(parent)) return;
    [[maybe_unused]] const auto opened = platform::open_with_default_handler(parent.string());
}

}  // namespace

void hang_up_dial_up() { logging::logger("harvel::app")->info("when done: no dial-up connection to hang up"); }

void spawn_open_browser(std::string program, std::string address) {
    if (program.empty()) return;
    spawn_named("open browser", [program = std::move(program), address = std::move(address)] {
        run_unwatched({program, address});
    });
}

// True only when the default handler took the file; both false results have already pushed their
// notice, so a caller need not report again.
bool open_file_job_work(const fs::path& file, bool dragged_out) {
    const std::string shown = model::shown_file_name(file.string());
    const std::string kind(model::open_notice_kind);
    if (!metadata_readable(file)) {
        model::push_notice(kind, model::missing_file_text(shown, dragged_out));
        return false;
    }
    const auto opened = platform::open_with_default_handler(file.string());
    if (opened) return true;
    model::push_notice(kind, model::open_failure_text(shown, opened.error()));
    return false;
}

void spawn_open_file(fs::path file, bool dragged_out) {
    spawn_named("open file", [file = std::move(file), dragged_out] { open_file_job_work(file, dragged_out); });
}

void spawn_open_with(fs::path file, bool dragged_out) {
    spawn_named("open with", [file = std::move(file), dragged_out] { model::open_with(file.string(), dragged_out); });
}

// A folder is opened itself, a missing path leads to its parent, and anything else is offered to
// the file manager first. The folder test must come first, or a folder would be shown selected
// inside its parent.
void show_in_folder(const fs::path& path) {
    if (is_folder(path)) {
        [[maybe_unused]] const auto opened = platform::open_with_default_handler(path.string());
        return;
    }
    if (!metadata_readable(path)) return open_parent(path);
    const auto shown = platform::file_manager_show_item(path);
    if (shown) return;
    logging::logger("harvel::launch")->info("show in folder: no file manager took it ({}), its folder is opened",
                                            shown.error().message);
    open_parent(path);
}

void show_in_folder_job_work(const fs::path& path, bool after_drag_out) {
    // Checked before the general path, which would open the parent folder without a word about the
    // missing file.
    if (after_drag_out && !metadata_readable(path)) {
        model::push_notice(folder_notice_kind, model::missing_file_text(model::shown_file_name(path.string()), true));
        return;
    }
    show_in_folder(path);
}

void spawn_show_in_folder(fs::path path, bool after_drag_out) {
    spawn_named("show in folder",
                [path = std::move(path), after_drag_out] { show_in_folder_job_work(path, after_drag_out); });
}

void turn_off_work(platform::TurnOff action) {
    const auto done = platform::logind_turn_off(action);
    if (done) return;
    model::push_notice(turn_off_notice_kind,
                       i18n::format_named(i18n::tr("The computer could not be turned off: {error}"),
                                          {{"error", done.error()}}));
}

// The force flag changes nothing here: both values send the same request.
void turn_off(platform::TurnOff action, [[maybe_unused]] bool force) {
    spawn_named("turn off", [action] { turn_off_work(action); });
}

}  // namespace harvel::app::launch
