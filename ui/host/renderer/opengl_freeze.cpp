/*
 * Judges a crash report of a frozen window and, when the stack points at an OpenGL driver, records
 * the freeze against slot 2. note_opengl_freeze reduces the window thread's frames to module
 * names, opengl_icd_modules walks them and picks the culprit, and record_opengl_freeze stores and
 * logs the same sentence. A report that fails a test on the way leaves the records as they were.
 */
#include "ui/host/renderer/opengl_freeze.h"

#include <fnmatch.h>

#include <array>
#include <vector>

#include "logging/logger.h"
#include "ui/host/renderer/test_switches.h"

namespace harvel::ui::host {
namespace {

// NVIDIA's and Mesa's GLX and EGL drivers, and the dispatch libraries
// that hand calls to them.
constexpr std::array<const char*, 8> driver_patterns{
    "libGLX_nvidia.so*", "libnvidia-glcore.so*", "libnvidia-eglcore.so*", "libGLX_mesa.so*",
    "libgallium*.so",    "*_dri.so",             "libGL.so*",             "libEGL_*.so*"};

// The result points into `path`, so it is good only as long as that text lives.
std::string_view base_name(std::string_view path) {
    const auto slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

bool is_driver(std::string_view module) {
    // fnmatch needs a terminated string, hence the copy. A pattern must match the whole name, so
    // "libGL.so*" finds /usr/lib/libGL.so.1 only once the folders are cut off.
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
        // Skipped before the comparison below: otherwise an empty `own_program` would match a
        // frame without a module and end the walk.
        if (module.empty()) continue;
        // With "harvel" as the program, the frames libc.so.6, libGLX_mesa.so.0, harvel give
        // libGLX_mesa.so.0; libc.so.6, harvel, libGL.so.1 give none unless the flag is on.
        if (module == own_program) return test_flag ? std::optional<std::string>("QRV_TEST_GL_STALL") : std::nullopt;
        if (is_driver(module)) return module;
    }
    return std::nullopt;
}

void record_opengl_freeze(std::string_view module, std::uint64_t seconds, FailureRecords& records) {
    const std::string text = "the window froze for " + std::to_string(seconds) + " s inside " + std::string(module) +
                             " as OpenGL drew";
    // The record first: the line says what the next start will do, and
    // what reads the log may look for the record as soon as it is there.
    records.record_failure(2, FailureReason::FrozeInDriver, text);
    logging::logger("harvel::renderer")
        ->warn("{} can't draw Harvel here: {}; passed over from the next start", slot_display_name(2), text);
}

bool opengl_stall_test() {
    static const bool on = test_switch_on("QRV_TEST_GL_STALL");
    return on;
}

void note_opengl_freeze(const crash::CrashReport& report, FailureRecords& records, bool stall_test) {
    const auto& session = report.records.session;
    if (!session || !session->renderer.starts_with("OpenGL")) return;
    const crash::DumpThread* thread = crash::frozen_window_thread(report);
    if (thread == nullptr) return;
    std::vector<std::string> modules;
    for (const crash::DumpFrame& frame : thread->frames) modules.push_back(frame.module.value_or(""));
    const std::string own(base_name(session->exe));
    if (const auto module = opengl_icd_modules(modules, own, stall_test))
        record_opengl_freeze(*module, report.records.freeze->seconds, records);
}

void note_opengl_freeze_in(const crash::CrashReport& report, const std::filesystem::path& data_folder) {
    FailureRecords records(data_folder, renderer_failures());
    note_opengl_freeze(report, records, opengl_stall_test());
}

}  // namespace harvel::ui::host
