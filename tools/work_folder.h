#pragma once
// The folder the outside programs (and the video job's own temporary files)
// work in: a private 0700 folder made once per process under the system's
// temporary folder, else the data folder's "work" when that one can't be
// written. Worked out once, with a warning in the log when it fell back.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "tools/tool_command.h"

namespace harvel::tools {

struct WorkFolderChoice {
    std::optional<std::filesystem::path> folder;  // none when neither can be written
    // The temporary folder that failed, when the data folder's is used.
    std::optional<std::filesystem::path> unwritable_temp;
};

// $TMPDIR when set and not empty, else /tmp.
std::string system_temp_folder();


// A probe file ".qrv-probe-{pid}-{n}" can be made (never through a link
// or over a file that is there) and removed.
bool folder_is_writable(const std::filesystem::path& folder);

// Makes the folder it chooses: "harvel-tools-XXXXXX" under the temporary
// folder, else `data`/work, both 0700.
WorkFolderChoice choose_work_folder(std::string_view temp, const std::optional<std::filesystem::path>& data);

// The log's warning for a choice, none when the temporary folder serves.
std::optional<std::string> work_folder_warning(const WorkFolderChoice& choice, std::string_view temp);

// The folder to use, else the system's temporary folder. The first call
// chooses (others wait for it), logs to "qrv_tools::workdir", and has the
// process's own folder removed at a normal end.
std::filesystem::path work_folder();
// The choice itself, as the first call made it.
const WorkFolderChoice& work_folder_choice();

// Gives the command the folder as its working folder (unless it has one)
// and as TMPDIR, TEMP and TMP (each unless it sets it itself); without a
// folder the command is left as it was.
void set_temp_variables(ToolCommand& command, const std::optional<std::filesystem::path>& folder);

}  // namespace harvel::tools
