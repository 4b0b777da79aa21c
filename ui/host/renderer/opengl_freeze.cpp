#include "ui/host/renderer/opengl_freeze.h"

#include <fnmatch.h>

#include <array>

#include "logging/logger.h"

namespace harvel::ui::host {
namespace {

// NVIDIA's and Mesa's GLX and EGL drivers, and the dispatch libraries
// that hand calls to them.
constexpr std::array<const char*, 8> driver_patterns{
    "libGLX_nvidia.so*", "libnvidia-glcore.so*", "libnvidia-eglcore.so*", "libGLX_mesa.so*",
    "libgallium*.so",    "*_dri.so",             "libGL.so*",             "libEGL_*.so*"};

std::string_view base_name(std::string_view path) {
    const auto slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

bool is_driver(std::string_view module) {
    const std::string name(base_name(module));
    for (const char* pattern : driver_patterns) {
        if (fnmatch(pattern, name.c_str(), 0) == 0) return true;
    }
    return false;
}

}  // namespace

std::optional<std::string> opengl_icd_modules(std::span<const std::string> modules, std::string_view own_program,
                                              bool test_flag) {
    for (const std::string& module : modules) {
        if (module.empty()) continue;
        if (module == own_program) return test_flag ? std::optional<std::string>("QRV_TEST_GL_STALL") : std::nullopt;
        if (is_driver(module)) return module;
    }
    return std::nullopt;
}

void record_opengl_freeze(std::string_view module, std::uint64_t seconds, FailureRecords& records) {
    const std::string text = "the window froze for " + std::to_string(seconds) + " s inside " + std::string(module) +
                             " as OpenGL drew";
    logging::logger("harvel::renderer")
        ->warn("{} can't draw Harvel here: {}; passed over from the next start", slot_display_name(2), text);
    records.record_failure(2, FailureReason::FrozeInDriver, text);
}

}  // namespace harvel::ui::host
