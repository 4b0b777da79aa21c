#pragma once
// For the crash monitor: whether a frozen window thread is stuck inside an
// OpenGL driver, judged from the modules of its stack frames, innermost
// first, and the record that then marks OpenGL ES unfit. The walk stops at
// the program's own code: a freeze there is ours, not the driver's. Of the
// drawing roads only "OpenGL ES (EGL)" begins with "OpenGL": a GLX run's
// freeze records nothing, so a road is always left.

#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "crash/report/crash_report.h"
#include "ui/host/renderer/failure_records.h"

namespace harvel::ui::host {

// The first driver module among `modules` (paths or names, innermost
// first, empty for a frame without one) before `own_program`; reaching
// the program gives "QRV_TEST_GL_STALL" when `test_flag` is on, else none.
std::optional<std::string> opengl_icd_modules(std::span<const std::string> modules, std::string_view own_program,
                                              bool test_flag);

// "the window froze for N s inside MODULE as OpenGL drew", recorded as
// froze-in-driver for OpenGL ES's slot.
void record_opengl_freeze(std::string_view module, std::uint64_t seconds, FailureRecords& records);

// The off-screen stall test: on only in the off-screen test mode with
// `QRV_TEST_GL_STALL` exactly "1"; read once.
bool opengl_stall_test();

// The verdict on one report the monitor wrote: a freeze of a run that drew
// with OpenGL whose window thread stood in a driver (or, with the stall
// test, in the program) is recorded in `records`.
void note_opengl_freeze(const crash::CrashReport& report, FailureRecords& records, bool stall_test);

// The same with the data folder's records, as the monitor's report job
// runs it after each report.
void note_opengl_freeze_in(const crash::CrashReport& report, const std::filesystem::path& data_folder);

}  // namespace harvel::ui::host
