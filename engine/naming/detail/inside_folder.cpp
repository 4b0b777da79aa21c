// The join, with "download" standing in for any name that is not one plain
// component.

#include "engine/naming/detail/inside_folder.h"

namespace harvel::engine::detail {

std::filesystem::path join_inside(const std::filesystem::path& folder, std::string_view name) {
    const bool plain = !name.empty() && name != "." && name != ".." &&
                       name.find('/') == std::string_view::npos &&
                       name.find('\0') == std::string_view::npos;
    return folder / std::filesystem::path(plain ? name : std::string_view("download"));
}

}  // namespace harvel::engine::detail
