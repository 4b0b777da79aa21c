#pragma once
// For the crash monitor: whether a frozen window thread is stuck inside an
// OpenGL driver, judged from the modules of its stack frames, innermost
// first, and the record that then marks OpenGL ES unfit. The walk stops at
// the program's own code: a freeze there is ours, not the driver's.

#include <optional>
#include <span>
#include <string>
#include <string_view>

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

}  // namespace harvel::ui::host
