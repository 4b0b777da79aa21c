#pragma once
// Whether this copy of the program runs from a temporary folder, which the
// system empties once it quits: browser integration is then not set up,
// since the hosts it registers would point at a program soon gone. The
// test is the channel library's, shared with harvel-nmhost.

#include <filesystem>
#include <vector>

#include "ipc/browsers/temp_folder.h"

namespace harvel::app {

using ipc::runs_from_temp_folder;

inline std::vector<std::filesystem::path> temporary_folders() { return ipc::temporary_roots(); }

}  // namespace harvel::app
