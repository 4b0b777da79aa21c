#pragma once
// Where a program other than the user's own command line may save: an
// automation client (harvel-mcp) or a paired device names a folder, and a
// prompt-injected assistant must not plant a file that runs at the next
// login (~/.config/autostart) or opens a door (~/.ssh). Such a folder must
// lie, after its links are followed, inside the default download folder,
// a category's folder or a folder the user saved in the folder history,
// and no part of it may start with ".".

#include <expected>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "model/categories/category_folders.h"

namespace harvel::model {

// The default folder, every category's folder (the category tables' keys)
// and the absolute folders of the history.
std::vector<std::filesystem::path> download_folders(const std::filesystem::path& default_folder,
                                                    std::span<const CategoryDir> category_dirs,
                                                    std::span<const std::string> folder_history);

// The folder with its links followed when it lies inside one of `allowed`
// (compared with their links followed); else the refusal's text, "Harvel
// saves only into its download folders: {folder}".
std::expected<std::filesystem::path, std::string> download_folder_for_caller(
    const std::string& folder, std::span<const std::filesystem::path> allowed);

}  // namespace harvel::model
