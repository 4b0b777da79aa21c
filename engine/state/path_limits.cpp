// The limits applied to a whole path and to its last name, and the room a
// folder leaves for a name.

#include "engine/state/path_limits.h"

#include <algorithm>

namespace harvel::engine {
namespace {

// The last component, ignoring trailing separators; "." and ".." name no
// file, so they count as none.
std::string_view last_component(std::string_view path) {
    while (!path.empty() && path.back() == '/') path.remove_suffix(1);
    const auto slash = path.rfind('/');
    const std::string_view last =
        slash == std::string_view::npos ? path : path.substr(slash + 1);
    return last == "." || last == ".." ? std::string_view{} : last;
}

}  // namespace

bool PathLimits::fits(const std::filesystem::path& path, std::size_t extra) const {
    const std::string_view whole = path.native();
    return whole.size() + extra <= max_path_bytes &&
           last_component(whole).size() + extra <= max_component_bytes;
}

std::optional<std::size_t> PathLimits::room(const std::filesystem::path& folder,
                                            std::size_t reserve) const {
    const std::size_t used = folder.native().size() + reserve + 1;  // the 1 is the separator
    if (max_path_bytes < used || max_component_bytes < reserve) return std::nullopt;
    return std::min(max_path_bytes - used, max_component_bytes - reserve);
}

}  // namespace harvel::engine
