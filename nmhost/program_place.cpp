#include "nmhost/program_place.h"

#include <system_error>

namespace harvel::nmhost {

std::expected<std::filesystem::path, std::string> program_path() {
    std::error_code error;
    auto path = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) return std::unexpected(error.message());
    return path;
}

std::expected<std::filesystem::path, std::string> program_folder() {
    auto path = program_path();
    if (!path) return std::unexpected(std::move(path.error()));
    if (!path->has_parent_path() || path->parent_path() == *path) return std::unexpected(std::string("no exe dir"));
    return path->parent_path();
}

}  // namespace harvel::nmhost
