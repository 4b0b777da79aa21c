// Links are followed as far as the folder exists (`weakly_canonical`); a
// part still to be made is compared as written, and the dot check keeps
// ".." and hidden folders out of that part too.

#include "model/rows/download_folders.h"

#include <algorithm>

#include "i18n/format_named.h"
#include "i18n/tr.h"
#include "model/categories/category_tables.h"

namespace harvel::model {

namespace fs = std::filesystem;

namespace {

bool has_dot_part(const fs::path& folder) {
    return std::ranges::any_of(folder, [](const fs::path& part) { return part.native().starts_with('.'); });
}

std::optional<fs::path> followed(const fs::path& folder) {
    std::error_code error;
    fs::path resolved = fs::weakly_canonical(folder, error);
    if (error) return std::nullopt;
    return resolved;
}

// Inside the root, and no part below it hidden (a link in the downloads
// folder may lead to one).
bool lies_inside(const fs::path& folder, const fs::path& root) {
    auto at = folder.begin();
    for (const fs::path& part : root) {
        if (part.empty()) continue;  // a root's trailing separator
        if (at == folder.end() || *at != part) return false;
        ++at;
    }
    return std::none_of(at, folder.end(), [](const fs::path& part) { return part.native().starts_with('.'); });
}

}  // namespace

std::vector<fs::path> download_folders(const fs::path& default_folder, std::span<const CategoryDir> category_dirs,
                                       std::span<const std::string> folder_history) {
    std::vector<fs::path> folders{default_folder, category_base_folder(default_folder, category_dirs)};
    for (const Category& key : category_keys()) folders.push_back(category_folder(key, default_folder, category_dirs));
    for (const std::string& saved : folder_history) {
        const fs::path folder(saved);
        if (folder.is_absolute()) folders.push_back(folder);
    }
    return folders;
}

std::expected<fs::path, std::string> download_folder_for_caller(const std::string& folder,
                                                                std::span<const fs::path> allowed) {
    const auto refused = [&] {
        return std::unexpected(i18n::format_named(i18n::tr("Harvel saves only into its download folders: {folder}"),
                                                  {{"folder", folder}}));
    };
    const fs::path given(folder);
    if (!given.is_absolute() || has_dot_part(given)) return refused();
    const auto resolved = followed(given);
    if (!resolved) return refused();
    for (const fs::path& root : allowed) {
        const auto resolved_root = followed(root);
        if (resolved_root && lies_inside(*resolved, *resolved_root)) {
            return *resolved;
        }
    }
    return refused();
}

}  // namespace harvel::model
