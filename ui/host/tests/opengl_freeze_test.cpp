// The crash monitor's verdict on the reports it writes: only a freeze of
// a run that drew with OpenGL ES (EGL), its window thread standing in a
// driver (or in the program under the off-screen stall test), marks the
// road unfit in the data folder.

#include <gtest/gtest.h>

#include "testing/temp_folder.h"
#include "ui/host/renderer/opengl_freeze.h"

namespace harvel::ui::host {
namespace {

using crash::CrashReason;

constexpr std::uint32_t window_thread = 4242;

// A report of `reason` from a run drawn with `renderer` whose window thread
// stood in `modules`, innermost first.
crash::CrashReport report_of(CrashReason reason, std::string renderer, std::vector<std::string> modules) {
    crash::CrashReport report;
    report.reason = reason;
    report.records.session = crash::Session{};
    report.records.session->renderer = std::move(renderer);
    report.records.session->exe = "/opt/harvel/harvel";
    report.records.freeze = crash::Freeze{.ui_thread = window_thread, .main = true, .seconds = 12, .busy = {}, .step = ""};
    crash::DumpAnalysis analysis;
    crash::DumpThread thread{.id = window_thread, .name = std::nullopt, .frames = {}};
    for (std::string& module : modules) {
        crash::DumpFrame frame;
        frame.module = std::move(module);
        thread.frames.push_back(std::move(frame));
    }
    analysis.threads.push_back(std::move(thread));
    analysis.crashing_thread = window_thread;
    report.analysis = std::move(analysis);
    return report;
}

TEST(OpenglFreezeVerdict, OnlyAnEglRunFrozenInADriverIsRecorded) {
    const std::string egl = "OpenGL ES (EGL) on llvmpipe \u2014 3.2 Mesa";
    const std::vector<std::string> in_driver = {"libc.so.6", "libEGL_mesa.so.0", "harvel"};
    const std::vector<std::string> in_program = {"libc.so.6", "harvel", "libEGL_mesa.so.0"};
    struct Case {
        const char* what;
        crash::CrashReport report;
        bool stall_test;
        std::optional<std::string> module;  // none: nothing recorded
    };
    const Case cases[] = {
        {"EGL, in a driver", report_of(CrashReason::Freeze, egl, in_driver), false, "libEGL_mesa.so.0"},
        {"EGL, in the program", report_of(CrashReason::Freeze, egl, in_program), false, std::nullopt},
        {"EGL, the stall test", report_of(CrashReason::Freeze, egl, in_program), true, "QRV_TEST_GL_STALL"},
        {"a crash", report_of(CrashReason::Crash, egl, in_driver), true, std::nullopt},
        {"GLX", report_of(CrashReason::Freeze, "GLX on llvmpipe", in_driver), true, std::nullopt},
        {"GLX (software)", report_of(CrashReason::Freeze, "GLX (software) on llvmpipe", in_driver), true, std::nullopt},
        {"opengl", report_of(CrashReason::Freeze, "opengl es", in_driver), true, std::nullopt},
    };
    for (const Case& c : cases) {
        const harvel::testing::TempFolder data;
        RendererFailures failures;
        FailureRecords records(data.path(), failures);
        note_opengl_freeze(c.report, records, c.stall_test);
        const auto path = data.path() / "opengl-unfit.txt";
        if (!c.module) {
            EXPECT_FALSE(std::filesystem::exists(path)) << c.what;
            continue;
        }
        EXPECT_EQ(harvel::testing::read_file(path),
                  "froze-in-driver\nthe window froze for 12 s inside " + *c.module + " as OpenGL drew")
            << c.what;
    }
    // No Session, or no analysis: nothing to judge.
    crash::CrashReport bare = report_of(CrashReason::Freeze, egl, in_driver);
    bare.records.session.reset();
    crash::CrashReport unread = report_of(CrashReason::Freeze, egl, in_driver);
    unread.analysis.reset();
    for (const crash::CrashReport* report : {&bare, &unread}) {
        const harvel::testing::TempFolder data;
        RendererFailures failures;
        FailureRecords records(data.path(), failures);
        note_opengl_freeze(*report, records, true);
        EXPECT_FALSE(std::filesystem::exists(data.path() / "opengl-unfit.txt"));
    }
}

}  // namespace
}  // namespace harvel::ui::host
