/*
 * Holds the downloads folder and answers whether a path is that folder or a category's folder
 * under it. Until a folder is set, the answer is no for every path.
 */
#include "app/launch/own_folders.h"

#include <mutex>

#include "model/categories/category_folders.h"
#include "model/categories/category_tables.h"

namespace harvel::app::launch {

namespace {

namespace fs = std::filesystem;

std::mutex own_lock;
fs::path own_downloads;

// Without a trailing separator, so that "…/Downloads/" is "…/Downloads".
fs::path plain(const fs::path& path) {
    // Works on the text alone, so the folder need not exist and links are not resolved. "/" stays
    // as it is, having no relative part.
    fs::path normal = path.lexically_normal();
    return normal.has_filename() || !normal.has_relative_path() ? normal : normal.parent_path();
}

}  // namespace

void set_own_downloads_folder(fs::path folder) {
    std::lock_guard lock(own_lock);
    own_downloads = std::move(folder);
}

bool is_own_download_folder(const fs::path& folder) {
    fs::path base;
    {
        // Copied out so that the comparisons run without the lock.
        std::lock_guard lock(own_lock);
        base = own_downloads;
    }
    if (base.empty()) return false;
    const fs::path asked = plain(folder);
    if (asked == plain(base)) return true;
    for (const model::Category& key : model::category_keys()) {
        if (asked == plain(model::category_subfolder(key, base))) return true;
    }
    return false;
}

}  // namespace harvel::app::launch
