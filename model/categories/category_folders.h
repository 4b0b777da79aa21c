#pragma once
// Where a new download of a category is saved. The caller brings its
// default download folder and the settings' "category_dirs" (a category's
// English name and a folder as typed, found by the built-in name even when
// the category was renamed); a user's category keeps its folder in its own
// record.

#include <filesystem>
#include <span>
#include <string>
#include <tuple>

#include "model/categories/category.h"

namespace harvel::model {

// One "category_dirs" entry: the English name, then the folder as typed.
using CategoryDir = std::tuple<std::string, std::string>;

// The "General" entry made absolute, else the default folder.
std::filesystem::path category_base_folder(const std::filesystem::path& default_folder,
                                           std::span<const CategoryDir> dirs);
// The base for General and for an unknown user's category, else the base
// joined with the English name or the user's name made safe.
std::filesystem::path category_subfolder(const Category& key, const std::filesystem::path& base);
// A user's category's own folder as it stands, else `category_subfolder`.
std::filesystem::path default_category_folder(const Category& key, const std::filesystem::path& base);
// A built-in kind's own "category_dirs" entry made absolute, else
// `default_category_folder` under the base.
std::filesystem::path category_folder(const Category& key, const std::filesystem::path& default_folder,
                                      std::span<const CategoryDir> dirs);

// For a finished row: its file is gone (nothing can be read of it) while
// the folder it stood in is still there. The caller checks that the row is
// complete; every other row counts as not missing.
bool completed_file_missing(const std::filesystem::path& path);

}  // namespace harvel::model
