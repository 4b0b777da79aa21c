#pragma once
// Once an attempt's window and context exist: the log says what draws and
// why, and an OpenGL ES older than 3.0 is judged. With a road left to fall
// back on it is recorded "too-old" and a fresh copy starts (this does not
// return); reached as the last resort, it only warns and draws on.

#include <optional>
#include <string>

#include "ui/host/renderer/draw_attempt.h"
#include "ui/host/renderer/failure_records.h"
#include "ui/host/renderer/test_switches.h"
#include "ui/host/window/context_road.h"

namespace harvel::ui::host {

// "RENDERER (VERSION)".
std::string opengl_description(const ContextFacts& context);

// "OpenGL ES 2.0 is older than 3.0", or none for 3.0 and later. A claimed
// version (QRV_TEST_GL_VERSION) stands for desktop OpenGL.
std::optional<std::string> too_old_text(const ContextFacts& context, const std::optional<ClaimedVersion>& claimed);

// Whether the window draws on the GLX road; set by the first report.
std::optional<bool> drawing_with_glx();

// Whether the GLX road draws on a CPU renderer; set by each report.
bool drawing_on_cpu();

// Window thread, the attempt's context current.
void report_creation(const ContextFacts& context, DrawAttempt attempt, const std::string& reason, bool markers_on,
                     FailureRecords& records);

}  // namespace harvel::ui::host
