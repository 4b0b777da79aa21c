#pragma once
// The one search for another program among folders, for the outside tools
// and the desktop helpers alike: PATH's folders in order, then any further
// folders a caller adds. Only absolute folders count, so a relative PATH
// entry ("." or "bin") can never make a file of the current folder run.

#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

namespace harvel::platform {

// `name` in `folder`, taken as given: a regular file (links followed) that
// this user may execute. A folder that is not absolute is not asked.
std::optional<std::filesystem::path> program_in_folder(std::string_view name, const std::filesystem::path& folder);

// The first folder of the list that holds the program; the rest are not
// examined.
std::optional<std::filesystem::path> first_program_in_folders(std::string_view name,
                                                              const std::vector<std::filesystem::path>& folders);

// PATH's entries in order (empty entries dropped); none when PATH is unset.
std::vector<std::filesystem::path> path_folders();

}  // namespace harvel::platform
