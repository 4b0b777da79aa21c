/*
 * Finds the graphics driver's modules among the loaded libraries and pins each in memory. The walk
 * only collects paths; dlopen runs after it, outside the loader's callback. A module loaded after
 * the call is not covered.
 */
#include "ui/host/render/driver_residence.h"

#include <dlfcn.h>
#include <link.h>

#include <string>
#include <string_view>
#include <vector>

namespace harvel::ui::host {
namespace {

// Only the file name is matched, so a directory with a driver-like name does not count.
bool is_driver(std::string_view path) {
    const auto slash = path.rfind('/');
    const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    return name.find("_dri.so") != std::string_view::npos || name.starts_with("libgallium") ||
           name.starts_with("libGLX_") || name.starts_with("libEGL_") || name.starts_with("libnvidia-");
}

}  // namespace

void keep_driver_loaded() {
    std::vector<std::string> drivers;
    dl_iterate_phdr(
        [](dl_phdr_info* info, std::size_t, void* found) {
            if (info->dlpi_name && is_driver(info->dlpi_name)) {
                static_cast<std::vector<std::string>*>(found)->emplace_back(info->dlpi_name);
            }
            // Zero continues the walk, since a driver may consist of several modules.
            return 0;
        },
        &drivers);
    // RTLD_NOLOAD takes only what is loaded already; the handle is kept on purpose.
    for (const std::string& path : drivers) (void)dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
}

}  // namespace harvel::ui::host
