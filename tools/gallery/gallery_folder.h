#pragma once
// Where a gallery's files go: the folder name a gallery gets when the user
// chose none, and the test that a path gallery-dl names lies in that folder.

#include <filesystem>
#include <string>

#include "engine/url.h"

namespace harvel::tools {

// "{host without www.} - {first path segment}" (underscores as spaces),
// or the host alone, made a valid file name.
std::string gallery_folder_name(const engine::Url& address);

// True when `path` is absolute, holds no "." or ".." component, and lies
// below `folder` component by component. Nothing on disk is read.
bool gallery_path_inside(const std::filesystem::path& folder, const std::filesystem::path& path);

}  // namespace harvel::tools
