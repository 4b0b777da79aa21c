#pragma once
// Whether this copy of the program runs from a temporary folder, which the
// system empties once it quits: browser integration is then not set up,
// since the hosts it registers would point at a program soon gone.

#include <filesystem>
#include <vector>

namespace harvel::app {

// $TMPDIR, $TMP, $TEMP and the system's /tmp and /var/tmp, each as it is
// found on disk (links followed) when it exists.
std::vector<std::filesystem::path> temporary_folders();

// `program` lies inside one of `folders`, compared whole component by
// component as Linux names are: byte for byte.
bool runs_from_temp_folder(const std::filesystem::path& program,
                           const std::vector<std::filesystem::path>& folders);

}  // namespace harvel::app
