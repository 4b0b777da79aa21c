#pragma once
// Whether a program runs from a temporary folder, one the system or an
// archive tool empties once it is done: browser integration is not set up
// from there, since the hosts it registers would point at a program soon
// gone. Used by harvel for its own path and by harvel-nmhost before it
// registers.

#include <filesystem>
#include <string_view>
#include <vector>

namespace harvel::ipc {

// The canonical form of the nearest existing ancestor with the rest of
// the path added back unchanged; the path itself when nothing resolves.
std::filesystem::path normalize_path(const std::filesystem::path& path);

// Folders archive tools unpack into: 7-Zip's "7zO…", the zip folders'
// "Temp12_x.zip", WinRAR's "rar$…", and an AppImage's ".mount_…".
bool is_unpack_folder_name(std::string_view name);

// temp_directory_path(), $TMP, $TEMP, $TMPDIR, /tmp and /var/tmp, the
// absolute ones in this order.
std::vector<std::filesystem::path> temporary_roots();

// A folder holding the program bears an unpack name, or the program's
// folder lies in one of `roots`; compared component by component, byte for
// byte as Linux names are, after `normalize_path` on both.
bool runs_from_temp_folder(const std::filesystem::path& program, const std::vector<std::filesystem::path>& roots);
bool runs_from_temp_folder(const std::filesystem::path& program);

}  // namespace harvel::ipc
