#pragma once
// Path questions the rename rules ask: whether two paths name one folder,
// whether a path lies inside a folder, and whether a folder holds anything
// besides a download's own files. Paths are compared as written first and
// through their real paths only when that does not decide.

#include <filesystem>
#include <span>

namespace harvel::app {

// Equal after normalising, or equal ignoring ASCII letter case.
bool same_folder_text(const std::filesystem::path& a, const std::filesystem::path& b);
// `same_folder_text`, else both real paths are equal.
bool same_folder(const std::filesystem::path& a, const std::filesystem::path& b);
// The path is the folder or lies below it, as written or through the real
// folder and the path's nearest existing ancestor.
bool lies_inside(const std::filesystem::path& path, const std::filesystem::path& folder);
// The folder can be listed and holds at least one entry.
bool folder_has_entries(const std::filesystem::path& folder);
// Any file, link or folder in the tree that is not one of `own` or a
// folder on the way to one; a folder that cannot be listed counts too.
// False when the folder does not exist.
bool folder_has_other_entries(const std::filesystem::path& folder, std::span<const std::filesystem::path> own);

}  // namespace harvel::app
