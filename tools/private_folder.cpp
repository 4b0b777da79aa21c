#include "tools/private_folder.h"

#include <sys/stat.h>

#include <cerrno>

namespace harvel::tools {

std::error_code make_private_folders(const std::filesystem::path& folder) {
    std::error_code error;
    if (std::filesystem::is_directory(folder, error)) return {};
    if (folder.has_parent_path() && folder.parent_path() != folder) {
        if (auto parent = make_private_folders(folder.parent_path())) return parent;
    }
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return {errno, std::generic_category()};
    if (!std::filesystem::is_directory(folder, error)) return std::make_error_code(std::errc::not_a_directory);
    return {};
}

}  // namespace harvel::tools
