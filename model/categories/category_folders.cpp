/*
 * Works out a category's download folder in steps, from the most specific setting to the most
 * general. A built-in kind's own entry wins, then a user's category's own folder, then a subfolder
 * of the base. The base is itself the General entry when there is one, so changing that entry
 * moves every category without a folder of its own.
 */
#include "model/categories/category_folders.h"

#include <algorithm>
#include <optional>
#include <string_view>
#include <system_error>

#include "engine/naming/sanitize.h"
#include "model/categories/absolute_folder.h"
#include "model/categories/category_tables.h"

namespace harvel::model {
namespace {

namespace fs = std::filesystem;

std::optional<fs::path> listed_folder(std::span<const CategoryDir> dirs, std::string_view english_name) {
    auto found = std::ranges::find(dirs, english_name, [](const CategoryDir& dir) -> std::string_view {
        return std::get<0>(dir);
    });
    if (found == dirs.end()) return std::nullopt;
    return absolute_folder(std::get<1>(*found));
}

}  // namespace

fs::path category_base_folder(const fs::path& default_folder, std::span<const CategoryDir> dirs) {
    return listed_folder(dirs, category_kind_name(CategoryKind::General)).value_or(default_folder);
}

fs::path category_subfolder(const Category& key, const fs::path& base) {
    if (key.kind == CategoryKind::General) return base;
    if (!key.is_custom()) return base / category_kind_name(key.kind);
    auto custom = custom_category(key.id);
    if (!custom) return base;
    // The user's name is free text, so it is cleaned before it becomes a path component.
    return base / engine::sanitize_file_name(custom->name);
}

fs::path default_category_folder(const Category& key, const fs::path& base) {
    if (key.is_custom()) {
        if (auto custom = custom_category(key.id); custom && custom->folder) return fs::path(*custom->folder);
    }
    return category_subfolder(key, base);
}

fs::path category_folder(const Category& key, const fs::path& default_folder, std::span<const CategoryDir> dirs) {
    const fs::path base = category_base_folder(default_folder, dirs);
    if (!key.is_custom()) {
        if (auto listed = listed_folder(dirs, category_kind_name(key.kind))) return *listed;
    }
    return default_category_folder(key, base);
}

bool completed_file_missing(const fs::path& path) {
    std::error_code error;
    // An error while asking about the file, such as denied access, is treated like a missing file
    // and goes on to the folder test.
    if (fs::status(path, error).type() != fs::file_type::not_found && !error) return false;
    // A folder that is gone or cannot be examined gives false, so a file on an unmounted drive is
    // not reported missing.
    return fs::is_directory(path.parent_path(), error);
}

}  // namespace harvel::model
